/*
 * Keeps cells that have left the grid until their travel time is over, then counts and deletes
 * them. Entries wait in a queue of cell and due time, and the object owns every cell in it until
 * release or destruction.
 */
#include "model/agent/lymphaticszere.h"

#include "model/agent/mac.h"
#include "model/agentbase/agent.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <memory>

LymphaticsZere::LymphaticsZere() : _agents(), _travelTime(_PARAM(Core_DCellZere_lymphaticsExitInterval)) {}

LymphaticsZere::LymphaticsZere(int travelTime) : _agents(), _travelTime(travelTime) {}

LymphaticsZere::~LymphaticsZere()
{
  for (const Entry& entry : _agents)
    delete entry.first;
}

void LymphaticsZere::addAgent(const Agent* agent, int time)
{
  _agents.push_back(Entry(agent, time + _travelTime));
}

int LymphaticsZere::exitAgents(int time, Stats& stats)
{
  int released = 0;
  // Stops at the first entry not yet due, which is right only if cells are added in time order.
  // With one fixed travel time, due times then never decrease.
  while (!_agents.empty() && _agents.front().second <= time)
  {
    delete _agents.front().first;
    _agents.pop_front();
    stats.incDCellExitedLymphatics();
    stats.incTotalDCellExitedLymphatics();
    ++released;
  }
  return released;
}

LymphaticsZere* LymphaticsZere::clone(const YbGrid* grid) const
{
  std::unique_ptr<LymphaticsZere> copy(new LymphaticsZere(_travelTime));
  for (const Entry& entry : _agents)
  {
    // Guards the clone until the queue holds it; release must follow push_back, or an exception
    // there would leak the cell.
    std::unique_ptr<Agent> cell(entry.first->clone());
    Mac* mac = dynamic_cast<Mac*>(cell.get());
    if (mac && grid)
      mac->updateAntibioticConcentrationLists(grid->getAntibioticSimulationGridList());
    copy->_agents.push_back(Entry(cell.get(), entry.second));
    cell.release();
  }
  return copy.release();
}
