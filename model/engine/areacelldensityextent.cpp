/*
 * Decides which compartments belong to the granuloma and counts them. The counting pass refreshes
 * all densities once, then remembers the grid and time they were taken from, so getCounts can lend
 * them out while they still match.
 */
#include "model/stats/areacelldensityextent.h"

#include "model/engine/ybsimulation.h"

bool AreaCellDensityExtent::isInGranuloma(const Pos2D& pos, const YbSimulation& sim) const
{
  return isInGranuloma(pos, sim, sim.getCurrentGrid().getCellDensity(pos));
}

bool AreaCellDensityExtent::isInGranuloma(const Pos2D& pos, const YbSimulation& sim, double density) const
{
  return density >= sim.getAreaThresholdCellDensity() || sim.getCurrentGrid().isCaseated(pos);
}

void AreaCellDensityExtent::defineCompartmentCount(const YbSimulation& sim)
{
  const YbGrid& grid = sim.getCurrentGrid();
  _counts.recount(grid);
  _countedTime = sim.getTime();
  _countedGrid = &grid;
  const Pos2D dim = grid.getRange();
  int n = 0;
  Pos2D p;
  for (p.x = 0; p.x < dim.x; ++p.x)
    for (p.y = 0; p.y < dim.y; ++p.y)
      n += isInGranuloma(p, sim, _counts.density(p));
  setCompartmentCount(n);
}

const OccupiedNeighbourCounts* AreaCellDensityExtent::getCounts(const YbSimulation& sim) const
{
  const YbGrid& grid = sim.getCurrentGrid();
  // A different grid object, time or size means null. Otherwise the pointer is to this object's
  // own member, which the next recount overwrites.
  if (_countedGrid != &grid || _countedTime != sim.getTime() || !(_counts.getRange() == grid.getRange()))
    return nullptr;
  return &_counts;
}
