/*
 * Counts by putting the virtual rule to each compartment in turn, so a subclass need only supply
 * isInGranuloma.
 */
#include "model/stats/granulomaextent.h"

#include "model/core/pos2d.h"
#include "model/stats/extentview.h"

#include <utility>

GranulomaExtent::GranulomaExtent(std::string name) : _name(std::move(name)), _compartmentCount(0) {}

GranulomaExtent::~GranulomaExtent() {}

void GranulomaExtent::defineCompartmentCount(const ExtentView& view)
{
  const Pos2D dim = view.getRange();
  // Starting from zero keeps repeated recounts from adding up.
  _compartmentCount = 0;
  for (int x = 0; x < dim.x; ++x)
  {
    for (int y = 0; y < dim.y; ++y)
    {
      if (isInGranuloma(Pos2D(x, y), view))
        ++_compartmentCount;
    }
  }
}
