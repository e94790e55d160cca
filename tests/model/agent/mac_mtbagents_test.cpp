/*
 * Checks that an infected macrophage built with bacterium agents switched on makes the right kind
 * of group, with and without FBA. The constructor's bacterial load becomes single active agents
 * inside the cell.
 */
#include "model/agent/mac.h"

#include "model/mtb/mtb.h"
#include "model/mtb/mtbagentfbagroup.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/support/modelswitchesfor.h"

#include <gtest/gtest.h>

namespace
{
class MacMtbAgentsTest : public mactest::MacTest
{
protected:
  MacMtbAgentsTest()
  {
    params().Mtb_Numbers_growthRateIntMtbMin = 0.01;
    params().Mtb_Numbers_growthRateIntMtbMax = 0.03;
    params().Mtb_Numbers_growthRateIntMtb = 0.02;
  }
};
}  // namespace

TEST_F(MacMtbAgentsTest, InfectedMacHoldsBacteriumAgents)
{
  for (bool fba : {false, true})
  {
    SCOPED_TRACE(fba);
    // The load of 3.0 becomes three agents, and the cell's birth time 9 is passed on to them.
    Mac m(0, Pos2D(1, 1), Mac::MAC_INFECTED, 3.0, false, false, bacteriaSwitches(true, fba), 9, 0, 0, grid());
    MtbGroup* g = m.getIntMtb();
    ASSERT_TRUE(g);
    EXPECT_EQ(dynamic_cast<MtbAgentFbaGroup*>(g) != nullptr, fba);
    ASSERT_TRUE(dynamic_cast<MtbAgentGroup*>(g));
    EXPECT_EQ(g->getLocation(), MTB_INTRACELLULAR);
    ASSERT_EQ(g->getCount(MtbStateDef::MTB_ACTIVE), 3.0);
    const Mtb& b = *g->getMtbList(MtbStateDef::MTB_ACTIVE)[2];
    EXPECT_EQ(b.getBirthTime(), 9);
    // The fixed law stores the intracellular rate minus one until it grows.
    EXPECT_EQ(b.getStoredGrowthRate(), fba ? 0.0 : 0.02 - 1.0);
  }
}
