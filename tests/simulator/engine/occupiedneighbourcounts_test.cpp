// The area extent's counts, the simulator's own granuloma extents.

#include "model/engine/simulationextentview.h"
#include "model/engine/ybsimulation.h"
#include "model/stats/areacelldensityextent.h"
#include "tests/model/engine/occupiedneighbourcountstestsupport.h"

#include <gtest/gtest.h>

#include <memory>

TEST_F(OccupiedNeighbourCountsTest, TheAreaExtentKeepsItsCountsForTheStepOnly)
{
  std::unique_ptr<YbSimulation> sim = model(Pos2D(9, 9));
  populate(*sim);
  sim->setAreaThresholdCellDensity(5.0 / 9.0);
  AreaCellDensityExtent& area = *sim->getStats().getAreaCellDensityExtent();
  EXPECT_EQ(area.getCounts(SimulationExtentView(*sim)), nullptr);

  area.defineCompartmentCount(SimulationExtentView(*sim));
  int expected = 0;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y)
      expected += area.isInGranuloma(Pos2D(x, y), SimulationExtentView(*sim));
  EXPECT_EQ(area.getCompartmentCount(), expected);
  EXPECT_GT(expected, 0);
  EXPECT_LT(expected, 81);
  ASSERT_NE(area.getCounts(SimulationExtentView(*sim)), nullptr);

  // Not for another step, another grid or a copy.
  std::unique_ptr<YbSimulation> copy(sim->clone(nullptr));
  EXPECT_EQ(copy->getStats().getAreaCellDensityExtent()->getCounts(SimulationExtentView(*copy)), nullptr);
  EXPECT_EQ(area.getCounts(SimulationExtentView(*copy)), nullptr);
  sim->setTime(sim->getTime() + 1);
  EXPECT_EQ(area.getCounts(SimulationExtentView(*sim)), nullptr);
}
