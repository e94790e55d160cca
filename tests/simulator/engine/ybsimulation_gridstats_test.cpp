// The granuloma and pre-fibrosis counts by kind of cell the end of a step
// takes from the compartments, and the map that freezes once fibroblasts
// divide.

#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/stats/stats.h"
#include "tests/model/engine/gridstatstestsupport.h"

#include <gtest/gtest.h>

TEST_F(GridStatsTest, GranulomaAndPreFibrosisCountsByKind)
{
  sim->setAreaThresholdCellDensity(0.0);  // every compartment is granuloma
  add(RestingMac, Pos2D(0, 0));
  add(ActiveDCell, Pos2D(1, 1));
  add(Tgam, Pos2D(2, 2));
  add(ActiveFibroblast, Pos2D(3, 3));
  add(Myofibroblast, Pos2D(4, 4));
  walk();
  EXPECT_EQ(stats().getNrOfMacsInGran(), 1);
  EXPECT_EQ(stats().getNrOfDCellsInGran(), 1);
  EXPECT_EQ(stats().getNrOfTcellsInGran(), 1);
  EXPECT_EQ(stats().getNrOfFibroblastsInGran(), 1);
  EXPECT_EQ(stats().getNrOfMyoFibroblastsInGran(), 1);
  // A dendritic cell never counts as a macrophage of the pre-fibrosis granuloma.
  EXPECT_EQ(stats().getNrOfMacsInPreFibrosisGran(), 1);
  EXPECT_EQ(stats().getNrOfFibroblastsInPreFibrosisGran(), 1);
  EXPECT_EQ(stats().getNrOfMyoFibroblastsInPreFibrosisGran(), 1);
  EXPECT_EQ(grid().getInGran(Pos2D(3, 3)), 1);
}

// Until fibroblasts divide the map follows the granuloma of each step; from
// then on it keeps its last values and the pre-fibrosis counts use it.
TEST_F(GridStatsTest, PreFibrosisCountsFollowTheMapFrozenWhenFibroblastsDivide)
{
  add(RestingMac, Pos2D(0, 0));
  add(ActiveFibroblast, Pos2D(3, 3));
  add(Myofibroblast, Pos2D(4, 4));
  for (const bool frozen : {false, true})
  {
    sim->setFibroblastProliferationBegun(frozen);
    grid().setInGran(Pos2D(0, 0), 0);
    grid().setInGran(Pos2D(3, 3), 1);
    grid().setInGran(Pos2D(4, 4), 1);
    walk();  // no compartment is granuloma in this step
    const char* what = frozen ? "frozen map" : "map of the step";
    EXPECT_EQ(stats().getNrOfFibroblastsInGran(), 0) << what;
    EXPECT_EQ(stats().getNrOfMacsInPreFibrosisGran(), 0) << what;
    EXPECT_EQ(stats().getNrOfFibroblastsInPreFibrosisGran(), frozen ? 1 : 0) << what;
    EXPECT_EQ(stats().getNrOfMyoFibroblastsInPreFibrosisGran(), frozen ? 1 : 0) << what;
    EXPECT_EQ(grid().getInGran(Pos2D(3, 3)), frozen ? 1 : 0) << what;
  }
}
