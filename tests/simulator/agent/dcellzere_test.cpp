/*
 * Takes a DCellZere probe through stimulation, its wait and its exit, and checks the grid, the
 * statistics and the lymphatics along the way. The fixture puts the cell on the grid, and step()
 * sets the clock, computes the next state and then commits it. Ownership changes in the first
 * test: once the cell has left the grid, the lymphatics hold it and the fixture must let go.
 */
#include "model/agent/dcellzere.h"

#include "model/agent/lymphaticszere.h"
#include "model/agent/monocyte.h"
#include "tests/model/agent/mactestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

using mactest::DCellProbe;
using mactest::FakeGroup;

namespace
{
class DCellZereTest : public mactest::MacTest
{
protected:
  DCellZereTest() : dc(new DCellProbe(0, here, Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, 0, 0, grid()))
  {
    grid().addAgent(dc.get(), here);
  }

  void step(int t)
  {
    sim->setTime(t);
    dc->computeNextState(sim->stepContext());
    dc->updateState();
  }

  // Declared before dc, because members are initialized in declaration order and the constructor
  // builds the cell from this position.
  const Pos2D here{2, 2};
  std::unique_ptr<DCellProbe> dc;
};
}  // namespace

TEST_F(DCellZereTest, StimulatedWhenExposedThenLeavesForTheLymphatics)
{
  EXPECT_FALSE(dc->getStimulated());
  EXPECT_EQ(dc->getExitTime(), -1);
  EXPECT_EQ(dc->getStressProfile(), -1);
  EXPECT_EQ(dc->getMonocyteType(), 1);
  EXPECT_EQ(dc->getAgentType(), AgentType::Mac) << "found wherever a macrophage is looked for";

  step(99);
  EXPECT_FALSE(dc->getStimulated());
  extGroup(Pos2D(1, 1), 0.0, 1.0);
  step(100);
  EXPECT_TRUE(dc->getStimulated());
  // Stimulation at step 100 sets the exit 36 steps later, so step 135 still finds the cell in
  // place and step 136 removes it.
  EXPECT_EQ(dc->getExitTime(), 136);
  EXPECT_EQ(dc->getStressProfile(), 1) << "no oxygen, no killings: stress metric 0.5";
  EXPECT_EQ(stats().getDCellStimulated(), 1);
  EXPECT_EQ(stats().getTotalDCellStimulated(), 1);

  step(135);
  EXPECT_FALSE(dc->getExitedZere());
  step(136);
  EXPECT_TRUE(dc->getExitedZere());
  EXPECT_EQ(dc->getPosition(), Pos2D(-1, -1));
  EXPECT_EQ(grid().getAgent(here, 0), nullptr);
  EXPECT_EQ(stats().getDCellExitedZere(), 1);
  EXPECT_EQ(stats().getTotalDCellExitedZere(), 1);
  EXPECT_EQ(stats().getDCellExitedLymphatics(), 0) << "counted when it leaves the lymphatics";
  ASSERT_EQ(sim->getLymphatics()->size(), 1u);
  EXPECT_EQ(sim->getLymphatics()->getAgents().front().first, dc.get());
  dc.release();  // the lymphatics own it now
}

TEST_F(DCellZereTest, ADyingCellIsNotStimulated)
{
  extGroup(here, 0.0, 1.0);
  // Death falls due in the same step as the exposure and wins, so no stimulation is recorded or
  // counted.
  dc->deathTime = 100;
  sim->setTime(100);
  dc->computeNextState(sim->stepContext());
  EXPECT_EQ(dc->getNextState(), Mac::MAC_DEAD);
  EXPECT_FALSE(dc->getStimulated());
  EXPECT_EQ(stats().getDCellStimulated(), 0);
}

TEST_F(DCellZereTest, CloneIsADendriticCell)
{
  extGroup(Pos2D(1, 1), 0.0, 1.0);
  step(100);
  std::unique_ptr<Agent> copy(dc->clone());
  DCellZere* c = dynamic_cast<DCellZere*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->getStimulated());
  EXPECT_EQ(c->getExitTime(), 136);
  EXPECT_NE(c->getIntMtb(), dc->getIntMtb());

  Stats s(10, false, false, 0, 0);
  c->updateStatistics(s);
  EXPECT_EQ(s.getNrOfDCells(Mac::MAC_RESTING), 1);
}

TEST(MonocyteTest, OnlyForwardsToTheAgentBase)
{
  EXPECT_TRUE(std::is_abstract<Monocyte>::value);
  EXPECT_TRUE((std::is_base_of<Agent, Monocyte>::value));
}
