#ifndef YB_MODEL_AGENT_LYMPHATICSZERE_H
#define YB_MODEL_AGENT_LYMPHATICSZERE_H

#include "model/core/archivefwd.h"
#include <cstddef>
#include <deque>
#include <utility>

class Agent;
class Stats;
class YbGrid;

// Dendritic cells on their way through the lymphatics to the lymph node: a
// queue of cells with the time step at which each one arrives there. Every
// cell travels the same time, so exit times never decrease along the queue.
//
// Ownership: every queued cell, from addAgent on.
class LymphaticsZere
{
public:
  typedef std::pair<const Agent*, int> Entry;  // cell, exit time step

  // Empty queue; the travel time is Core.DCellZere.lymphaticsExitInterval.
  LymphaticsZere();
  LymphaticsZere(const LymphaticsZere&) = delete;
  LymphaticsZere& operator=(const LymphaticsZere&) = delete;
  // Deletes every queued cell.
  ~LymphaticsZere();

  // Queues agent, which leaves at time + travel time; takes ownership.
  void addAgent(const Agent* agent, int time);
  // Releases, front first, every cell whose exit time is at most time: the
  // cell is deleted and counted in DCellExitedLymphatics and
  // TotalDCellExitedLymphatics. A cell not yet due ends the pass. Returns
  // how many left.
  int exitAgents(int time, Stats& stats);
  // A new queue with a clone of every cell, in order; the clones' drug
  // states point at the drug records of grid (none: left as cloned). Owned
  // by the caller.
  LymphaticsZere* clone(const YbGrid* grid) const;

  std::size_t size() const { return _agents.size(); }
  bool empty() const { return _agents.empty(); }
  const std::deque<Entry>& getAgents() const { return _agents; }
  int getTravelTime() const { return _travelTime; }

private:
  explicit LymphaticsZere(int travelTime);

  std::deque<Entry> _agents;
  int _travelTime;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
