#include "model/agentbase/agent.h"

#include "model/core/rand.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/agent/agentmovementtestsupport.h"
#include "tests/model/agent/testagents.h"
#include "tests/support/editionbuild.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using testagents::TestAgent;

TEST(AgentMooreTest, OrdinalsWrapAtEveryEdge)
{
  const Pos2D dim(3, 4);
  struct Case
  {
    Pos2D p;
    int k;
    Pos2D expected;
  } const cases[] = {
      {Pos2D(1, 1), 0, Pos2D(0, 0)}, {Pos2D(1, 1), 1, Pos2D(0, 1)}, {Pos2D(1, 1), 3, Pos2D(1, 0)},
      {Pos2D(1, 1), 4, Pos2D(1, 1)}, {Pos2D(1, 1), 8, Pos2D(2, 2)}, {Pos2D(0, 0), 0, Pos2D(2, 3)},
      {Pos2D(0, 0), 2, Pos2D(2, 1)}, {Pos2D(2, 3), 8, Pos2D(0, 0)}, {Pos2D(0, 0), 9, Pos2D(2, 3)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Agent::mooreNeighbour(dim, c.p, c.k), c.expected) << c.p << " ordinal " << c.k;
  for (int k = 0; k <= 9; ++k)
    EXPECT_EQ(Agent::mooreNeighbour(Pos2D(1, 1), Pos2D(0, 0), k), Pos2D(0, 0));
}

TEST_F(AgentMovementTest, RandomMoveIsOneIntegerDraw)
{
  TestAgent a(AgentType::Tgam, Pos2D(0, 0));
  for (int i = 0; i < 30; ++i)
  {
    Rand expected = g_Rand;
    const int k = expected.getInt(0, 8);
    EXPECT_EQ(a.moveAgent(grid()), Agent::mooreNeighbour(Pos2D(3, 3), Pos2D(0, 0), k));
    EXPECT_TRUE(g_Rand == expected);
  }
}

TEST_F(AgentMovementTest, ChemotacticChoiceFollowsTheWeights)
{
  // Weights 1 at ordinal 2 and 3 at ordinal 6; bonus 2 doubles the largest:
  // total 7, cumulative 1/7 up to ordinal 5, then 1.
  const double w[9] = {0, 0, 1, 0, 0, 0, 3, 0, 0};
  setAttractant(Pos2D(1, 1), w);
  TestAgent a(AgentType::Mac, Pos2D(1, 1));
  expectSplit(
      [&] {
    return a.getDestinationOrdinal(grid(), Agent::Sensed{false, false, false, true}, 2.0);
      },
      1.0 / 7.0, 2, 6, 40);
}

TEST_F(AgentMovementTest, EqualMaximaGiveTheBonusToTheLowerOrdinal)
{
  // Weights 2 at ordinals 1 and 5, bonus 3: w1 = 6, total 8.
  const double w[9] = {0, 2, 0, 0, 0, 2, 0, 0, 0};
  setAttractant(Pos2D(1, 1), w);
  TestAgent a(AgentType::Mac, Pos2D(1, 1));
  expectSplit(
      [&] {
    return a.getDestinationOrdinal(grid(), Agent::Sensed{false, false, false, true}, 3.0);
      },
      0.75, 1, 5, 40);
}

TEST_F(AgentMovementTest, SingleLevelAtOrdinalZeroAlwaysWins)
{
  const double w[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
  setAttractant(Pos2D(1, 1), w);
  TestAgent a(AgentType::Mac, Pos2D(1, 1));
  for (int i = 0; i < 20; ++i)
  {
    Rand expected = g_Rand;
    expected.getReal();
    EXPECT_EQ(a.moveAgent(grid(), Agent::Sensed{false, false, false, true}, 1.0), Pos2D(0, 0));
    EXPECT_TRUE(g_Rand == expected);
  }
}

TEST_F(AgentMovementTest, NoWeightFallsBackToOneIntegerDraw)
{
  // CCL2 everywhere, but in the agent's own compartment it sits on the lower
  // edge of the window, so it is not sensed.
  for (int k = 0; k < 9; ++k)
    grid().setCCL2(Agent::mooreNeighbour(Pos2D(3, 3), Pos2D(1, 1), k), 50.0);
  grid().setCCL2(Pos2D(1, 1), 1.0);
  const double single[9] = {0, 0, 0, 0, 0, 0, 0, 5, 0};
  TestAgent a(AgentType::Tgam, Pos2D(1, 1));

  struct Case
  {
    const char* what;
    bool ccl2;
    bool attractant;
    double bonus;
  } const cases[] = {
      {"every switch off", false, false, 2.0},
      {"CCL2 outside the window", true, false, 2.0},
      {"bonus 0 removes the only weight", false, true, 0.0},
  };
  setAttractant(Pos2D(1, 1), single);
  for (const Case& c : cases)
  {
    for (int i = 0; i < 10; ++i)
    {
      Rand expected = g_Rand;
      const int k = expected.getInt(0, 8);
      EXPECT_EQ(a.getDestinationOrdinal(grid(), Agent::Sensed{c.ccl2, false, false, c.attractant}, c.bonus), k)
          << c.what;
      EXPECT_TRUE(g_Rand == expected) << c.what << ": one integer draw, no real draw";
    }
  }

  // At the upper edge it is not sensed either; inside the window it is.
  grid().setCCL2(Pos2D(1, 1), 100.0);
  {
    Rand expected = g_Rand;
    EXPECT_EQ(a.getDestinationOrdinal(grid(), Agent::Sensed{true, false, false, false}, 1.0), expected.getInt(0, 8));
  }
  grid().setCCL2(Pos2D(1, 1), 50.0);
  {
    Rand expected = g_Rand;
    expected.getReal();
    a.getDestinationOrdinal(grid(), Agent::Sensed{true, false, false, false}, 1.0);
    EXPECT_TRUE(g_Rand == expected) << "sensed CCL2 gives a real draw";
  }
}

TEST_F(AgentMovementTest, ChemokinesAddUpPerCompartment)
{
  // Ordinal 3, (1, 0), carries CCL5 and CXCL9; the own compartment only
  // CCL2, so CCL5 and CXCL9 are not sensed and only CCL2 (ordinal 4) weighs.
  grid().setCCL2(Pos2D(1, 1), 2.0);
  grid().setCCL5(Pos2D(1, 0), 3.0);
  grid().setCXCL9(Pos2D(1, 0), 3.0);
  TestAgent a(AgentType::Tgam, Pos2D(1, 1));
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(a.getDestinationOrdinal(grid(), Agent::Sensed{true, true, true, false}, 1.0), 4);

  grid().setCCL5(Pos2D(1, 1), 2.0);
  grid().setCXCL9(Pos2D(1, 1), 2.0);
  grid().setCCL2(Pos2D(1, 1), 0.0);
  // Now CCL5 and CXCL9 are sensed: ordinal 3 weighs 6, ordinal 4 weighs 4;
  // with bonus 1 the split is 0.6 / 0.4.
  expectSplit(
      [&] {
    return a.getDestinationOrdinal(grid(), Agent::Sensed{true, true, true, false}, 1.0);
      },
      0.6, 3, 4, 30);
}

TEST_F(AgentMovementTest, ProliferationSiteAmongOpenCompartments)
{
  TestAgent a(AgentType::Tgam, Pos2D(1, 1));
  Agent::ProliferationMap taken;
  Pos2D loc;

  // All nine compartments empty: nine candidates in ordinal order.
  Rand expected = g_Rand;
  const int i = expected.getInt(0, 8);
  ASSERT_TRUE(a.getProliferationLocation(grid(), 1, taken, loc));
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(loc, Agent::mooreNeighbour(Pos2D(3, 3), Pos2D(1, 1), i));
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[loc], 1) << "2 slots, none taken, 1 reserved";

  // A compartment already in the map loses the reserved slots there.
  taken.clear();
  taken[Pos2D(0, 0)] = 2;
  for (int k = 1; k < 9; ++k)
    grid().setIndexedValue(YbGrid::N_KILLINGS, Agent::mooreNeighbour(Pos2D(3, 3), Pos2D(1, 1), k), 10.0);
  expected = g_Rand;
  expected.getInt(0, 0);
  ASSERT_TRUE(a.getProliferationLocation(grid(), 1, taken, loc));
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(loc, Pos2D(0, 0));
  EXPECT_EQ(taken[Pos2D(0, 0)], 1);
}

TEST_F(AgentMovementTest, NoProliferationSiteInCaseum)
{
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y)
      grid().setIndexedValue(YbGrid::TRAPPED_CASEATION, Pos2D(x, y), 1.0);
  TestAgent a(AgentType::Tgam, Pos2D(1, 1));
  Agent::ProliferationMap taken;
  Pos2D loc(5, 5);
  const Rand before = g_Rand;
  EXPECT_FALSE(a.getProliferationLocation(grid(), 1, taken, loc));
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(loc, Pos2D(5, 5));
  EXPECT_TRUE(taken.empty());
}

TEST_F(AgentMovementTest, RemoveLooksOnlyAtTheAgentsOwnCompartment)
{
  TestAgent a(AgentType::Tgam, Pos2D(2, 1));
  ASSERT_EQ(grid().addAgent(&a), 1);
  EXPECT_EQ(grid().agentIndex(&a), 0);
  a.setPosition(Pos2D(0, 0));
  EXPECT_EQ(grid().agentIndex(&a), -1);
  EXPECT_FALSE(grid().removeAgent(&a));
  a.setPosition(Pos2D(2, 1));
  EXPECT_TRUE(grid().removeAgent(&a));
  EXPECT_EQ(grid().getAgent(Pos2D(2, 1), 0), nullptr);
  EXPECT_FALSE(grid().removeAgent(&a));
}

TEST_F(AgentMovementTest, MoveLeavesTheOldSlotOnlyWhenTheNewOneAccepts)
{
  // The destination holds two cells: every entrant is refused.
  std::unique_ptr<TestAgent> t1(testagents::tcell(Pos2D(0, 1))), t2(testagents::tcell(Pos2D(0, 1)));
  grid().addAgent(t1.get());
  grid().addAgent(t2.get());

  for (bool leaveFirst : {false, true})
  {
    TestAgent mover(AgentType::Tgam, Pos2D(1, 1));
    grid().setAgent(Pos2D(1, 1), 1, &mover);
    EXPECT_FALSE(mover.moveTo(grid(), Pos2D(0, 1), leaveFirst));
    EXPECT_EQ(mover.getPosition(), Pos2D(1, 1));
    EXPECT_EQ(grid().getAgent(Pos2D(1, 1), 1), &mover) << "kept its own slot";
    EXPECT_EQ(grid().getAgent(Pos2D(1, 1), 0), nullptr);

    EXPECT_TRUE(mover.moveTo(grid(), Pos2D(2, 2), leaveFirst));
    EXPECT_EQ(mover.getPosition(), Pos2D(2, 2));
    EXPECT_EQ(grid().getAgent(Pos2D(2, 2), 0), &mover);
    EXPECT_EQ(grid().getAgent(Pos2D(1, 1), 1), nullptr);
    grid().removeAgent(&mover);
  }
}

TEST_F(AgentMovementTest, ExitLeavesTheCurrentGridAndTheGrid)
{
  const std::unique_ptr<YbSimulation> model = editionbuild::simulation(Pos2D(4, 6), 2, ModelSwitches{}, 10, 10, 10);
  YbSimulation& sim = *model;
  EXPECT_EQ(Agent::_center, Pos2D(2, 3));

  TestAgent a(AgentType::Mac, Pos2D(1, 2));
  sim.getCurrentGrid().setAgent(Pos2D(1, 2), 1, &a);
  a.exit(sim.stepContext());
  EXPECT_TRUE(a.getExitedZere());
  EXPECT_EQ(a.getPosition(), Pos2D(-1, -1));
  EXPECT_EQ(sim.getCurrentGrid().getAgent(Pos2D(1, 2), 1), nullptr);

  // Not in a slot: the grid stays as it is, the agent is still marked.
  TestAgent b(AgentType::Mac, Pos2D(3, 3));
  TestAgent other(AgentType::Tgam, Pos2D(3, 3));
  sim.getCurrentGrid().setAgent(Pos2D(3, 3), 0, &other);
  b.exit(sim.stepContext());
  EXPECT_TRUE(b.getExitedZere());
  EXPECT_EQ(b.getPosition(), Pos2D(-1, -1));
  EXPECT_EQ(sim.getCurrentGrid().getAgent(Pos2D(3, 3), 0), &other);
}
