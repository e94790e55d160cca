#include "model/agent/mac.h"

#include "tests/model/agent/macsignallingtestsupport.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/model/agent/testagents.h"

#include <gtest/gtest.h>

#include <memory>

using mactest::MacProbe;
using testagents::TestAgent;

TEST_F(MacSignallingTest, TgamInTheBlockHalvesTGFBSecretion)
{
  std::unique_ptr<TestAgent> t(new TestAgent(AgentType::Tgam, Pos2D(3, 3)));
  grid().setAgent(Pos2D(3, 3), 1, t.get());

  m->checkInactiveTGFBSecretionReduction(grid(), 40, TGFB_NONE);
  EXPECT_EQ(m->reducedTGFBSecretionEndTimestep, -1) << "no TGF-beta model, nothing to reduce";
  m->checkInactiveTGFBSecretionReduction(grid(), 40, TGFB_COARSE);
  EXPECT_EQ(m->reducedTGFBSecretionEndTimestep, 47) << "40 + Core.tgfbSecretionReductionInterval";
  m->checkInactiveTGFBSecretionReduction(grid(), 46, TGFB_ODE);
  EXPECT_EQ(m->reducedTGFBSecretionEndTimestep, 47);
  m->checkInactiveTGFBSecretionReduction(grid(), 47, TGFB_ODE);
  EXPECT_EQ(m->reducedTGFBSecretionEndTimestep, -1);
  grid().setAgent(Pos2D(3, 3), 1, nullptr);

  // At the edge the block is not wrapped: a T cell across the edge is not a neighbour.
  std::unique_ptr<MacProbe> edge = mac(Pos2D(0, 2));
  std::unique_ptr<TestAgent> far(new TestAgent(AgentType::Tgam, Pos2D(4, 2)));
  grid().setAgent(Pos2D(4, 2), 0, far.get());
  edge->checkInactiveTGFBSecretionReduction(grid(), 40, TGFB_COARSE);
  EXPECT_EQ(edge->reducedTGFBSecretionEndTimestep, -1);
  grid().setAgent(Pos2D(4, 2), 0, nullptr);
}
