/*
 * Holds each extent kind, through its base class, to an empty name and a zero count at first, and
 * to clones that keep what was set.
 */
#include "model/stats/areacelldensityextent.h"
#include "model/stats/mtbextent.h"
#include "model/stats/tcellextent.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

namespace
{
// Default construction (as a saved state is read) and clones of the three kinds.
TEST(GranulomaExtentKindsTest, DefaultConstructionAndClones)
{
  std::vector<std::unique_ptr<GranulomaExtent>> extents;
  extents.emplace_back(new AreaCellDensityExtent());
  extents.emplace_back(new MtbExtent());
  extents.emplace_back(new TcellExtent());
  for (const auto& e : extents)
  {
    EXPECT_EQ(e->getName(), "");
    EXPECT_EQ(e->getCompartmentCount(), 0);
    // Both values leave their defaults before cloning, since a clone that dropped either would
    // otherwise still match.
    e->setName("x");
    e->setCompartmentCount(4);
    std::unique_ptr<GranulomaExtent> copy(e->clone());
    EXPECT_EQ(typeid(*copy), typeid(*e));
    EXPECT_EQ(copy->getName(), "x");
    EXPECT_EQ(copy->getCompartmentCount(), 4);
  }
}
}  // namespace
