/*
 * Applies the density-or-caseation rule in two ways: a single query takes the density from the
 * view, while the recount fills a table of counts first, reads densities from that, and stamps it
 * with grid and time so getCounts can tell whether it still applies.
 */
#include "model/stats/areacelldensityextent.h"

#include "model/stats/extentview.h"

bool AreaCellDensityExtent::isInGranuloma(const Pos2D& pos, const ExtentView& view) const
{
  return isInGranuloma(pos, view, view.getCellDensity(pos));
}

bool AreaCellDensityExtent::isInGranuloma(const Pos2D& pos, const ExtentView& view, double density) const
{
  return density >= view.getAreaThresholdCellDensity() || view.isCaseated(pos);
}

void AreaCellDensityExtent::defineCompartmentCount(const ExtentView& view)
{
  // Must precede the loop, which reads its densities from this table.
  _counts.recount(view);
  _countedTime = view.getTime();
  _countedGrid = view.getGridIdentity();
  const Pos2D dim = view.getRange();
  int n = 0;
  Pos2D p;
  for (p.x = 0; p.x < dim.x; ++p.x)
    for (p.y = 0; p.y < dim.y; ++p.y)
      n += isInGranuloma(p, view, _counts.density(p));
  setCompartmentCount(n);
}

const OccupiedNeighbourCounts* AreaCellDensityExtent::getCounts(const ExtentView& view) const
{
  if (_countedGrid != view.getGridIdentity() || _countedTime != view.getTime() ||
      !(_counts.getRange() == view.getRange()))
    return nullptr;
  return &_counts;
}
