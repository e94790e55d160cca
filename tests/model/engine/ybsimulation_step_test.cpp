/*
 * Runs the full model with its shipped parameters on a 40 x 40 grid to check that a run is
 * repeatable and that a simulated day ends with plausible totals. The constructor loads the
 * parameters, freshModel resets the global random state and builds the model, and run steps it
 * while recording statistics, so that two traces can be compared line by line.
 */
#include "model/engine/ybsimulation.h"
#include "model/recruitment/recruitmentmethod.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "tests/model/stats/statstestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

using namespace paramfiletest;

namespace
{
// The shipped model on a small grid, stepped as the simulation thread does.
class StepTest : public ModelTest
{
protected:
  static constexpr int SIDE = 40;

  StepTest()
  {
    LoadResult loaded = loadSet(shippedTree(), Pos2D(SIDE, SIDE));
    params() = *loaded.params;
  }

  std::unique_ptr<YbSimulation> freshModel()
  {
    // The generator and the id counter outlive a model, so both go back to fixed values; otherwise
    // the second run would start from where the first one ended.
    g_Rand.setSeed(7);
    Agent::_nextID = 0;
    std::unique_ptr<YbSimulation> sim = editionbuild::simulation(Pos2D(SIDE, SIDE), 2, ModelSwitches{}, 10, 10, 10);
    sim->setRecruitmentMethod(RECR_PROB, nullptr, 28800, false);
    sim->init(shippedTree(), true, "");
    return sim;
  }

  struct Trace
  {
    // Every visible statistic of every step but the step's wall time.
    std::vector<std::string> stats;
    Rand::State rand;
  };

  Trace run(int steps)
  {
    auto sim = freshModel();
    Trace t;
    for (int i = 0; i < steps; ++i)
    {
      sim->solve(false);
      statstest::RecordingVisitor v;
      sim->getStats().visit(v);
      for (const std::string& line : v.lines)
        if (line.find("|TimePerStep|") == std::string::npos)
          t.stats.push_back(std::to_string(i) + " " + line);
    }
    // The final generator state also reveals a different number of draws that left no mark in the
    // statistics.
    t.rand = g_Rand.getState();
    return t;
  }
};
}  // namespace

TEST_F(StepTest, OneSeedGivesTheSameRunTwice)
{
  // 288 steps are two days at 144 steps a day.
  const Trace a = run(288);
  const Trace b = run(288);
  ASSERT_EQ(a.stats.size(), b.stats.size());
  for (std::size_t i = 0; i < a.stats.size(); ++i)
    ASSERT_EQ(a.stats[i], b.stats[i]);
  EXPECT_TRUE(a.rand == b.rand);
}

TEST_F(StepTest, ADayOfTheShippedModel)
{
  auto sim = freshModel();
  for (int i = 0; i < 144; ++i)
    sim->solve(false);
  EXPECT_EQ(sim->getTime(), 144);
  const Stats& s = sim->getStats();
  EXPECT_GT(s.getTotIntMtb() + s.getTotExtMtb(), 0.0);
  EXPECT_GT(s.getTotTNF(), 0.0);
  EXPECT_GT(s.getTimePerStep(), 0.0);
  // Between steps nothing is left queued.
  EXPECT_TRUE(sim->getTgamListNew().empty());
  EXPECT_TRUE(sim->getProliferationMap().empty());
}
