#include "model/engine/ybsimulation.h"
#include "model/recruitment/recruitmentmethod.h"
#include "tests/model/params/paramfiletestsupport.h"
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
    g_Rand.setSeed(7);
    Agent::_nextID = 0;
    auto sim = std::make_unique<YbSimulation>(Pos2D(SIDE, SIDE), 2, false, false, false, false, false, 10, 10, 10);
    sim->setRecruitmentMethod(RECR_PROB, nullptr, 28800, false);
    sim->init(shippedTree(), true, "");
    return sim;
  }

  struct Trace
  {
    std::vector<double> bacteria;
    std::vector<int> macs;
    Rand::State rand;
  };

  Trace run(int steps)
  {
    auto sim = freshModel();
    Trace t;
    for (int i = 0; i < steps; ++i)
    {
      sim->solve(false);
      const Stats& s = sim->getStats();
      t.bacteria.push_back(s.getTotExtMtb() + s.getTotIntMtb());
      int macs = 0;
      for (int k = 0; k < 9; ++k)
        macs += s.getNrOfMacs(k);
      t.macs.push_back(macs);
    }
    t.rand = g_Rand.getState();
    return t;
  }
};
}  // namespace

TEST_F(StepTest, OneSeedGivesTheSameRunTwice)
{
  const Trace a = run(144);
  const Trace b = run(144);
  EXPECT_EQ(a.bacteria, b.bacteria);
  EXPECT_EQ(a.macs, b.macs);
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
