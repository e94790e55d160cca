/*
 * Forwards the extent code's questions to a model and to the grid that was its current one at
 * construction. Nothing is cached, so an answer shows the state at the moment of the call.
 */
#include "model/engine/simulationextentview.h"

#include "model/engine/ybsimulation.h"
#include "model/mtb/mtbgroup.h"

SimulationExtentView::SimulationExtentView(const YbSimulation& sim) : _sim(sim), _grid(sim.getCurrentGrid()) {}

Pos2D SimulationExtentView::getRange() const
{
  return _grid.getRange();
}

// The address stands for the grid, so it stays the same while the contents change.
const void* SimulationExtentView::getGridIdentity() const
{
  return &_grid;
}

int SimulationExtentView::getTime() const
{
  return _sim.getTime();
}

double SimulationExtentView::getAreaThresholdCellDensity() const
{
  return _sim.getAreaThresholdCellDensity();
}

bool SimulationExtentView::isOccupied(const Pos2D& q) const
{
  return _grid.isOccupied(q);
}

double SimulationExtentView::getCellDensity(const Pos2D& p) const
{
  return _grid.getCellDensity(p);
}

bool SimulationExtentView::isCaseated(const Pos2D& p) const
{
  return _grid.isCaseated(p);
}

bool SimulationExtentView::hasInfectedMac(const Pos2D& p) const
{
  // State 1 or 2 is enough; a Mac in another state does not count.
  return _grid.hasAgentType(AgentType::Mac, 1, p) || _grid.hasAgentType(AgentType::Mac, 2, p);
}

bool SimulationExtentView::hasActiveExtMtb(const Pos2D& p) const
{
  // A null group counts as no active bacteria.
  const MtbGroup* ext = _grid.getExtMtb(p);
  return ext != nullptr && ext->getCount(MtbStateDef::MTB_ACTIVE) > 0;
}

bool SimulationExtentView::hasTgamOrTcyt(const Pos2D& p) const
{
  return _grid.hasAgentType(AgentType::Tgam, p) || _grid.hasAgentType(AgentType::Tcyt, p);
}
