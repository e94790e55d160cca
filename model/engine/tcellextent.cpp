/*
 * Counts a compartment as granuloma when the current grid holds a Tgam or Tcyt there.
 */
#include "model/stats/tcellextent.h"

#include "model/engine/ybsimulation.h"

bool TcellExtent::isInGranuloma(const Pos2D& pos, const YbSimulation& sim) const
{
  const YbGrid& grid = sim.getCurrentGrid();
  return grid.hasAgentType(AgentType::Tgam, pos) || grid.hasAgentType(AgentType::Tcyt, pos);
}
