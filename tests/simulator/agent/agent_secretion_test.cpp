/*
 * Checks that bindTGFB moves active TGFB from the agent's compartment into its running total,
 * never more than is there.
 */
#include "model/agentbase/agent.h"

#include "tests/model/agent/agentsecretiontestsupport.h"

#include <gtest/gtest.h>

TEST_F(AgentSecretionTest, BindTGFB)
{
  grid().setTGFBActive(here, 5.0);
  offsetScratch(YbGrid::TGFB_ACTIVE);
  // 0.5 x 4 = 2 of the 5 is bound.
  agent->bindTGFB(grid(), 0.5, 4.0);
  EXPECT_DOUBLE_EQ(layer(YbGrid::TGFB_ACTIVE), 3.0);
  EXPECT_DOUBLE_EQ(agent->getCumulativeBoundTGFB(), 2.0);

  // More asked than present: all of it is bound.
  agent->bindTGFB(grid(), 10.0, 1.0);
  EXPECT_EQ(layer(YbGrid::TGFB_ACTIVE), 0.0);
  EXPECT_DOUBLE_EQ(agent->getCumulativeBoundTGFB(), 5.0);
}
