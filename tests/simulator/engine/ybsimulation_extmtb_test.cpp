// Resistance seeding of the extracellular bacteria at the first drug step:
// candidates, how many each drug turns, the draws of the choice, when the
// step performs it, refused counts.

#include "model/engine/ybsimulation.h"

#include "model/core/ode/odebase.h"
#include "model/core/rand.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbgroup.h"
#include "model/recruitment/recruitmentmethod.h"
#include "tests/model/engine/extmtbtestsupport.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST_F(ExtMtbTest, TwoDrugsTurnTenDifferentBacteria)
{
  makeModel(true);
  addHundredBacteria();
  const std::vector<Mtb*> all = candidates();
  ASSERT_EQ(all.size(), 100u);

  g_Rand.setSeed(7);
  Rand copy = g_Rand;
  std::set<Mtb*> first;
  std::set<Mtb*> second;
  expectedChoice(all, copy, first, second);

  sim->addRandomResistantBugs();
  EXPECT_EQ(resistantTo(all, drug(0)), first);
  EXPECT_EQ(resistantTo(all, drug(1)), second);
  std::set<Mtb*> both = first;
  both.insert(second.begin(), second.end());
  EXPECT_EQ(both.size(), 10u) << "the second drug never picks a bacterium the first one turned";
  EXPECT_EQ(candidates().size(), 90u);
  // 99 draws for the first drug's shuffle, 94 for the second's, no more.
  EXPECT_TRUE(g_Rand.getState() == copy.getState());
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(drug(i)->getCumResistant().getExtMtb(), 5) << "drug " << i;
    EXPECT_EQ(drug(i)->getCumResistant().getTotMtb(), 5) << "drug " << i;
    EXPECT_EQ(drug(i)->getCumMdr().getTotMtb(), 0) << "drug " << i;
  }
}

TEST_F(ExtMtbTest, BacteriaKeptAsCountsSeedNothing)
{
  params().Drugs_numberOfRandomMultiResistantBugsToAdd = 3;
  makeModel(false);
  grid().getExtMtb(Pos2D(2, 2))->inc(MtbStateDef::MTB_ACTIVE, 100, grid());
  g_Rand.setSeed(7);
  const Rand::State before = g_Rand.getState();

  sim->addRandomResistantBugs();
  EXPECT_TRUE(g_Rand.getState() == before) << "no candidates, no draws";
  EXPECT_EQ(grid().getExtMtb(Pos2D(2, 2))->getCount(MtbStateDef::MTB_ACTIVE), 100.0);
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(drug(i)->getCumResistant().getTotMtb(), 0) << "drug " << i;
    EXPECT_EQ(drug(i)->getCumMdr().getTotMtb(), 0) << "drug " << i;
  }
}

TEST_F(ExtMtbTest, TheStepSeedsOnceAtTheDosageStartBeforeAnythingElseDraws)
{
  // The bacteria neither divide nor starve here, and the growth-rate
  // histogram's warnings are not this test's subject.
  params().Mtb_Agents_divisionThreshold = 1e9;
  params().Mtb_Agents_deathThreshold = -1.0;
  MtbGroup::warningCount = 1000;
  makeModel(true);
  sim->setRecruitmentMethod(RECR_PROB, nullptr, 288, false);
  sim->setOdeSolver(ODESolvers::RK4);  // as the command line chooses for drugs
  addHundredBacteria();

  sim->solve(false);  // step 1: before the dosage start
  ASSERT_EQ(sim->getTime(), 1);
  const std::vector<Mtb*> all = candidates();
  ASSERT_EQ(all.size(), 100u) << "the same hundred, none resistant";

  // The seeding's shuffles are the step's first draws.
  Rand copy = g_Rand;
  std::set<Mtb*> first;
  std::set<Mtb*> second;
  expectedChoice(all, copy, first, second);
  sim->solve(false);  // step 2: the dosage start
  ASSERT_EQ(sim->getTime(), 2);
  ASSERT_EQ(candidates().size(), 90u);
  EXPECT_EQ(resistantTo(all, drug(0)), first);
  EXPECT_EQ(resistantTo(all, drug(1)), second);
  // The cumulative counters are not among the step's resets.
  EXPECT_EQ(drug(0)->getCumResistant().getTotMtb(), 5);
  EXPECT_EQ(drug(1)->getCumResistant().getTotMtb(), 5);

  sim->solve(false);  // step 3: no second seeding
  ASSERT_EQ(candidates().size(), 90u);
  EXPECT_EQ(resistantTo(all, drug(0)), first);
  EXPECT_EQ(resistantTo(all, drug(1)), second);
  EXPECT_EQ(drug(0)->getCumResistant().getTotMtb(), 5);
  EXPECT_EQ(drug(1)->getCumResistant().getTotMtb(), 5);
}

TEST_F(ExtMtbTest, NegativeSeedingCountsAreRefusedByName)
{
  struct Case
  {
    int multi;
    int mono;
    const char* error;
  };
  const Case cases[] = {
      {-1, 5,
       "YbSimulation::addRandomResistantBugs: Drugs.numberOfRandomMultiResistantBugsToAdd must not be negative, it is "
       "-1"},
      {0, -2,
       "YbSimulation::addRandomMonoResistantBugs: INH.numberOfRandomMonoResistantBugsToAdd must not be "
       "negative, it is -2"},
  };
  for (const Case& c : cases)
  {
    params().Drugs_numberOfRandomMultiResistantBugsToAdd = c.multi;
    makeModel(true);
    drug(0)->setName("INH");
    drug(0)->setNumberOfRandomMonoResistantBugsToAdd(c.mono);
    addHundredBacteria();
    EXPECT_EQ(errorOf([&] { sim->addRandomResistantBugs(); }), c.error);
    EXPECT_EQ(candidates().size(), 100u) << "nothing turned before the refusal";
  }
}
