/*
 * Puts a compartment in the granuloma when either macrophage query matches, or else when its
 * extracellular group exists and holds active bacteria.
 */
#include "model/stats/mtbextent.h"

#include "model/engine/ybsimulation.h"
#include "model/mtb/mtbgroup.h"

bool MtbExtent::isInGranuloma(const Pos2D& pos, const YbSimulation& sim) const
{
  const YbGrid& grid = sim.getCurrentGrid();
  if (grid.hasAgentType(AgentType::Mac, 1, pos) || grid.hasAgentType(AgentType::Mac, 2, pos))
    return true;
  const MtbGroup* ext = grid.getExtMtb(pos);
  return ext != nullptr && ext->getCount(MtbStateDef::MTB_ACTIVE) > 0;
}
