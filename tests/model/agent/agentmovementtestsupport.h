#ifndef YB_TESTS_MODEL_AGENT_AGENTMOVEMENTTESTSUPPORT_H
#define YB_TESTS_MODEL_AGENT_AGENTMOVEMENTTESTSUPPORT_H

// The movement tests' fixture: a 3 x 3 grid pair of two slots a compartment,
// with the caseation and chemotaxis parameters set to plain values.

#include "model/agentbase/agent.h"
#include "model/core/rand.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class AgentMovementTest : public ModelTest
{
protected:
  void SetUp() override
  {
    Params& p = *ZereParam::getInstance();
    p.Core_nrKillingsCaseation = 10;
    p.Core_minChemotaxis = 1.0;
    p.Core_maxChemotaxis = 100.0;
    pair.reset(new YbSimulationGrid(Pos2D(3, 3), 2, false, false, false));
  }

  YbGrid& grid() { return pair->getCurrentGrid(); }

  // The attractant needs no window, so it sets weights directly.
  void setAttractant(const Pos2D& centre, const double (&w)[9])
  {
    for (int k = 0; k < 9; ++k)
      grid().setMacAttractant(Agent::mooreNeighbour(grid().getRange(), centre, k), w[k]);
  }

  // Over n calls, choose() answers low when the one real draw it takes is at
  // most cut and high otherwise.
  static void expectSplit(const std::function<int()>& choose, double cut, int low, int high, int n)
  {
    for (int i = 0; i < n; ++i)
    {
      Rand expected = g_Rand;
      const double r = expected.getReal();
      EXPECT_EQ(choose(), r <= cut ? low : high);
      EXPECT_TRUE(g_Rand == expected) << "one real draw";
    }
  }

  std::unique_ptr<YbSimulationGrid> pair;
};

#endif
