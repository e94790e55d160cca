// Start-up of the simulator's own cells and estimates: fibroblasts, the
// granuloma's extent and dendritic cells.

#include "model/agent/dcellzere.h"
#include "model/agent/mac.h"
#include "model/engine/ybsimulation.h"
#include "model/recruitment/recruitmentmethod.h"
#include "model/stats/areacelldensityextent.h"
#include "tests/model/engine/inittestsupport.h"

#include <gtest/gtest.h>

TEST_F(InitTest, FibroblastsNeedTheReceptorModel)
{
  auto sim = model();
  const Outcome o = runInit(*sim, treeWithInit("<Fibroblast pos=\"(10, 10)\"/>"));
  EXPECT_EQ(o.err, "Ignoring placement of fibroblast at position (10, 10) since TGFB ODE receptor dynamics not "
                   "enabled. TGFBR Dynamics setting is TGFB_NONE(0).\n");
  EXPECT_TRUE(sim->getFibroblastList().empty());
}

TEST_F(InitTest, GranulomaConcentrationEstimates)
{
  auto sim = model();
  runInit(*sim, treeWithInit(""));
  EXPECT_EQ(sim->getStats().getAvgGranTNF(), 0.0);  // no granuloma: all five averages 0
  sim->getStats().setTotTNF(1e6);
  sim->getStats().getAreaCellDensityExtent()->setCompartmentCount(100);
  sim->updateOtherStats();
  EXPECT_DOUBLE_EQ(sim->getStats().getAvgGranTNF(), 36129.56810631229);
}

// With M1/M2 dynamics the random cells start uncommitted (M0) and the totals
// of cells ever seen are not raised by them; without, they start resting and
// are counted.
TEST_F(InitTest, RandomCellsStartInM0UncountedWithM1M2Dynamics)
{
  params().Core_Mac_initNumber = 5;
  params().Core_DCellZere_percentOfMacInitNumber = 0.4;  // two dendritic cells
  for (const bool m1m2 : {false, true})
  {
    auto sim = model(Pos2D(20, 20));
    sim->setRecruitmentMethod(RECR_LN_ODE, nullptr, 28800, false);
    sim->setM1m2Dynamics(m1m2);
    ASSERT_EQ(runInit(*sim, treeWithInit("")).error, "<no error>") << m1m2;
    const Mac::State expected = m1m2 ? Mac::MAC_M0 : Mac::MAC_RESTING;
    ASSERT_EQ(sim->getMacList().size(), 5u);
    ASSERT_EQ(sim->getDcellList().size(), 2u);
    for (const Mac* mac : sim->getMacList())
      EXPECT_EQ(mac->getState(), expected) << "m1m2 " << m1m2;
    for (const DCellZere* cell : sim->getDcellList())
      EXPECT_EQ(cell->getState(), expected) << "m1m2 " << m1m2;
    EXPECT_EQ(sim->getStats().getTotalMac(Mac::MAC_RESTING), m1m2 ? 0 : 5);
    EXPECT_EQ(sim->getStats().getTotalDCell(Mac::MAC_RESTING), m1m2 ? 0 : 2);
    EXPECT_EQ(sim->getStats().getTotalMac(Mac::MAC_M0), 0);
  }
}
