#ifndef YB_MODEL_ENGINE_YBSIMULATION_H
#define YB_MODEL_ENGINE_YBSIMULATION_H

#include "model/agent/tgfbrdynamicsmethod.h"
#include "model/core/pos2d.h"
#include "model/engine/stats.h"
#include "model/grid/ybsimulationgrid.h"

#include <map>
#include <vector>

class Tgam;
class Tcyt;
class Treg;

// The model, as far as the agents and the grid's caseation bookkeeping use
// it: the agent time step, the grid pair, the drug-delivery switch and the
// statistics record.
class YbSimulation
{
public:
  // Builds the grid pair and centres the agents' distance measure on the
  // grid (integer halves of its size).
  YbSimulation(const Pos2D& dim, int maxAgents, bool randomizeGrowthRate, bool mtbAsAgents, bool useFba);
  YbSimulation(const YbSimulation&) = delete;
  YbSimulation& operator=(const YbSimulation&) = delete;

  int getTime() const { return _time; }
  void setTime(int time) { _time = time; }
  bool getDDTSDynamics() const { return _ddtsDynamics; }
  void setDDTSDynamics(bool on) { _ddtsDynamics = on; }

  // The grid every agent operation is given.
  YbGrid& getCurrentGrid() { return _grid.getCurrentGrid(); }
  YbSimulationGrid& getGrid() { return _grid; }
  Stats& getStats() { return _stats; }

  bool getTnfrDynamics() const { return _tnfrDynamics; }
  void setTnfrDynamics(bool on) { _tnfrDynamics = on; }
  bool getNfkbDynamics() const { return _nfkbDynamics; }
  void setNfkbDynamics(bool on) { _nfkbDynamics = on; }
  bool getIl10rDynamics() const { return _il10rDynamics; }
  void setIl10rDynamics(bool on) { _il10rDynamics = on; }
  TgfbrDynamicsMethod getTgfbrDynamics() const { return _tgfbrDynamics; }
  void setTgfbrDynamics(TgfbrDynamicsMethod m) { _tgfbrDynamics = m; }
  bool getTgammatransition() const { return _tgammatransition; }
  void setTgammatransition(bool on) { _tgammatransition = on; }
  bool getM1m2Dynamics() const { return _m1m2Dynamics; }
  void setM1m2Dynamics(bool on) { _m1m2Dynamics = on; }

  // Daughters of this step waiting to be placed, and the slots they took.
  std::vector<Tgam*>& getTgamListNew() { return _tgamListNew; }
  std::vector<Tcyt*>& getTcytListNew() { return _tcytListNew; }
  std::vector<Treg*>& getTregListNew() { return _tregListNew; }
  std::map<Pos2D, int>& getProliferationSlots() { return _proliferationSlots; }

private:
  int _time;
  YbSimulationGrid _grid;
  std::vector<Tgam*> _tgamListNew;
  std::vector<Tcyt*> _tcytListNew;
  std::vector<Treg*> _tregListNew;
  std::map<Pos2D, int> _proliferationSlots;
  bool _tnfrDynamics = false;
  bool _nfkbDynamics = false;
  bool _il10rDynamics = false;
  TgfbrDynamicsMethod _tgfbrDynamics = TGFB_NONE;
  bool _ddtsDynamics;
  bool _tgammatransition = false;
  bool _m1m2Dynamics = false;
  Stats _stats;
};

#endif
