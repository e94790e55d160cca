/*
 * Supplies the simulator's steps for loading a saved state: making a simulation to load into,
 * rebuilding the fibroblast list the file lacks, taking over the loaded members and checking the
 * simulator's own cell lists.
 */
#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/state/loadedlistcheck.h"

#include <unordered_set>

YbSimulation* YbSimulation::newOwnForLoad(const ModelSwitches& built) const
{
  const YbGrid& grid = getCurrentGrid();
  // Grid size, agents per compartment and sample counts come from this simulation, and only the
  // switches come from the caller, who receives ownership of the new object.
  return new YbSimulation(grid.getRange(), static_cast<int>(grid.getMaxAgents()), built, _growthRateSamples,
                          _biomassSamples, _reserveSamples);
}

// The simulator's state keeps no record besides _stats.
void YbSimulation::copyOwnStatsFrom(const YbSimulation&) {}

void YbSimulation::rebuildUnsavedLists()
{
  // No list of fibroblasts is saved: take them from the current grid's slots.
  _agents.fibroblasts.clear();
  const YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  // An agent may be met in more than one slot; insert reports true only the first time, so each
  // fibroblast is listed once, in the order of x, y and slot.
  std::unordered_set<const Agent*> seen;
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
      for (unsigned k = 0; k < grid.getMaxAgents(); ++k)
      {
        Agent* agent = grid.getAgent(Pos2D(x, y), static_cast<int>(k));
        // An empty slot's null pointer stays null through the cast and is skipped.
        Fibroblast* fibroblast = dynamic_cast<Fibroblast*>(agent);
        if (fibroblast && seen.insert(fibroblast).second)
          _agents.fibroblasts.push_back(fibroblast);
      }
}

// The bacteria read keep the drug entries their file gave them.
void YbSimulation::completeOwnLoad() {}

void YbSimulation::takeOwnLoaded(YbSimulation& loaded)
{
  // Swapping leaves each object with one owner: the former lymphatics go to the loaded simulation.
  _fibroblastListNew.swap(loaded._fibroblastListNew);
  std::swap(_pLymphatics, loaded._pLymphatics);
}

void loadedlistcheck::checkOwnListsAfterMacs(const YbSimulation& sim, const Pos2D& dim, AgentSet& listed)
{
  checkList("_dcellList", sim.getDcellList(), dim, listed,
            [](const DCellZere& cell, const std::string& what)
            {
    checkMacStates(cell, what);
    // -1 until the cell is stimulated.
    statecheck::requireRange(what + " _stressProfile", cell.getStressProfile(), -1, 2);
  });
}

void loadedlistcheck::checkOwnListsAfterTcells(const YbSimulation& sim, const Pos2D& dim, AgentSet& listed)
{
  checkList("fibroblasts", sim.getFibroblastList(), dim, listed,
            [](const Fibroblast& f, const std::string& what)
            { requireStates(what, f.getState(), f.getNextState(), Fibroblast::NSTATES); });
}
