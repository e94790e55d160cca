#include "model/engine/areacelldensityextent.h"

#include "model/engine/ybsimulation.h"

bool AreaCellDensityExtent::isInGranuloma(const Pos2D& pos, const YbSimulation& sim) const
{
  const YbGrid& grid = sim.getCurrentGrid();
  return grid.getCellDensity(pos) >= sim.getAreaThresholdCellDensity() || grid.isCaseated(pos);
}
