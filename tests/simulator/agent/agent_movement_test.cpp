#include "model/agentbase/agent.h"

#include "model/core/rand.h"
#include "tests/model/agent/agentmovementtestsupport.h"
#include "tests/model/agent/testagents.h"

#include <gtest/gtest.h>

#include <memory>

using testagents::TestAgent;

// Fibroblasts are the big agents: the placement rules for them.

TEST_F(AgentMovementTest, TwoFibroblastDaughtersCannotShareOneCompartment)
{
  // Only (0, 0) is open (the rest caseated), and it holds one T cell.
  for (int k = 1; k < 9; ++k)
    grid().setIndexedValue(YbGrid::N_KILLINGS, Agent::mooreNeighbour(Pos2D(3, 3), Pos2D(1, 1), k), 10.0);
  std::unique_ptr<TestAgent> t(testagents::tcell(Pos2D(0, 0)));
  grid().setAgent(Pos2D(0, 0), 0, t.get());

  TestAgent parent(AgentType::Fibroblast, Pos2D(1, 1), true);
  Agent::ProliferationMap taken;
  Pos2D loc(7, 7);
  EXPECT_FALSE(parent.getProliferationLocation(grid(), 2, taken, loc)) << "one open slot, two needed";
  EXPECT_EQ(loc, Pos2D(7, 7));

  grid().setAgent(Pos2D(0, 0), 0, nullptr);
  ASSERT_TRUE(parent.getProliferationLocation(grid(), 2, taken, loc));
  EXPECT_EQ(loc, Pos2D(0, 0));
  EXPECT_EQ(taken[Pos2D(0, 0)], 0);

  // The map now says no slot is open there, for 2 or for 1 slot.
  const Rand before = g_Rand;
  loc = Pos2D(7, 7);
  EXPECT_FALSE(parent.getProliferationLocation(grid(), 2, taken, loc));
  EXPECT_FALSE(parent.getProliferationLocation(grid(), 1, taken, loc));
  EXPECT_TRUE(g_Rand == before) << "no candidate, no draw";
  EXPECT_EQ(loc, Pos2D(7, 7));
  EXPECT_EQ(taken.size(), 1u);
}

TEST_F(AgentMovementTest, MoveIntoItsOwnCompartment)
{
  // A big agent counts itself when it joins first: refused, and it stays.
  TestAgent big(AgentType::Fibroblast, Pos2D(1, 1), true);
  grid().setAgent(Pos2D(1, 1), 1, &big);
  EXPECT_FALSE(big.moveTo(grid(), Pos2D(1, 1), false));
  EXPECT_EQ(grid().getAgent(Pos2D(1, 1), 1), &big);
  EXPECT_EQ(grid().getAgent(Pos2D(1, 1), 0), nullptr);

  // Leaving first, the rules judge the compartment without it: it takes the
  // first free slot.
  EXPECT_TRUE(big.moveTo(grid(), Pos2D(1, 1), true));
  EXPECT_EQ(grid().getAgent(Pos2D(1, 1), 0), &big);
  EXPECT_EQ(grid().getAgent(Pos2D(1, 1), 1), nullptr);

  // In caseum even leaving first is refused; it goes back to its slot.
  grid().setAgent(Pos2D(1, 1), 0, nullptr);
  grid().setAgent(Pos2D(1, 1), 1, &big);
  grid().setIndexedValue(YbGrid::TRAPPED_CASEATION, Pos2D(1, 1), 1.0);
  EXPECT_FALSE(big.moveTo(grid(), Pos2D(1, 1), true));
  EXPECT_EQ(grid().getAgent(Pos2D(1, 1), 1), &big);
  EXPECT_EQ(grid().getAgent(Pos2D(1, 1), 0), nullptr);
}
