#ifndef YB_TESTS_MODEL_AGENT_AGENTSECRETIONTESTSUPPORT_H
#define YB_TESTS_MODEL_AGENT_AGENTSECRETIONTESTSUPPORT_H

// The agent secretion tests' fixture.

#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/agent/testagents.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <memory>

// One agent at (1, 1) of a 3 x 3 grid. The scratch copies start offset from
// the layer (u = layer + 10, v = layer - 10) so a test sees that every
// change moves all three by the same amount.
class AgentSecretionTest : public ModelTest
{
protected:
  void SetUp() override
  {
    Params& p = *ZereParam::getInstance();
    p.Core_nrKillingsCaseation = 10;
    p.Core_depletionFractionTNF = 0.25;
    p.Core_depletionFractionIL10 = 0.5;
#if !YB_LEGACY
    p.Core_Mac_TGFBmax = 1000.0;
#endif
    p.Core_LinkLogAlpha = -2.0;
    p.Core_LinkLogBeta = 1.0;
    p.Core_IC50ChemokineIL10 = 1.0;
    pair.reset(new YbSimulationGrid(Pos2D(3, 3), 2, false, false, false));
    agent.reset(new testagents::TestAgent(AgentType::Mac, here));
  }

  YbGrid& grid()
  {
    return pair->getCurrentGrid();
  }

  void offsetScratch(YbGrid::GRID_IDX idx)
  {
    const std::size_t j = grid().paddedIndex(here);
    grid().moleculeU(idx)[j] = grid().molecule(idx)[j] + 10.0;
    grid().moleculeV(idx)[j] = grid().molecule(idx)[j] - 10.0;
  }

  // Layer value at here, after checking that both scratch copies kept their
  // offsets.
  double layer(YbGrid::GRID_IDX idx)
  {
    const std::size_t j = grid().paddedIndex(here);
    const double x = grid().molecule(idx)[j];
    EXPECT_DOUBLE_EQ(grid().moleculeU(idx)[j], x + 10.0) << "u copy of layer " << idx;
    EXPECT_DOUBLE_EQ(grid().moleculeV(idx)[j], x - 10.0) << "v copy of layer " << idx;
    return x;
  }

  const Pos2D here{1, 1};
  std::unique_ptr<YbSimulationGrid> pair;
  std::unique_ptr<testagents::TestAgent> agent;
};

#endif
