#include "model/engine/ybsimulation.h"

#include "model/agent/agent.h"

YbSimulation::YbSimulation(const Pos2D& dim, int maxAgents, bool randomizeGrowthRate, bool mtbAsAgents,
                           bool useFba)
  : _time(0)
  , _grid(dim, maxAgents, randomizeGrowthRate, mtbAsAgents, useFba)
  , _ddtsDynamics(false)
  , _areaThresholdCellDensity(0.5)
  , _stats(10, useFba, mtbAsAgents, 10, 10)
{
  const Pos2D& size = _grid.getCurrentGrid().getRange();
  Agent::_center = Pos2D(size.x / 2, size.y / 2);
}
