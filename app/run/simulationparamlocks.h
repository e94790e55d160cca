#ifndef YB_APP_RUN_SIMULATIONPARAMLOCKS_H
#define YB_APP_RUN_SIMULATIONPARAMLOCKS_H

#include "app/run/simulation.h"
#include "gui/paramlocks.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"

// The parameter editor's view of the simulation thread object: its display
// lock, its model mutex and the grid size of its display copy.
class SimulationParamLocks : public ParamLocks
{
public:
  explicit SimulationParamLocks(Simulation& simulation) : _simulation(simulation) {}

  void lock() const override { _simulation.lock(); }
  void unlock() const override { _simulation.unlock(); }
  void lockModel() const override { _simulation.getModelMutex().lock(); }
  void unlockModel() const override { _simulation.getModelMutex().unlock(); }
  Pos2D getGridSize() const override
  {
    DisplayLock lock(_simulation);
    return _simulation.getDisplaySimulation().getCurrentGrid().getRange();
  }

private:
  Simulation& _simulation;
};

#endif
