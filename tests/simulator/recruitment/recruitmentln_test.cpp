// The lymph-node strategy's dendritic cells and lymphatics, the simulator's
// own cells.

#include "model/recruitment/recruitmentln.h"

#include "model/agent/dcellzere.h"
#include "model/agent/lymphaticszere.h"
#include "model/agent/mac.h"
#include "model/core/rand.h"
#include "model/recruitment/recruitmentlnode.h"
#include "model/stats/stats.h"
#include "tests/model/agent/testagents.h"
#include "tests/model/recruitment/recruitmentlntestsupport.h"

#include <gtest/gtest.h>

// Of the four sources only a and b can take a cell: c is caseated and the last has both slots
// occupied.
TEST_F(SourceTest, BelowTheInitialNumberEveryFreeSourceGetsAMonocyteWithoutATest)
{
  params().Core_Mac_initNumber = 10;
  const Pos2D a = addSource(Pos2D(1, 1));
  const Pos2D b = addSource(Pos2D(5, 5));
  const Pos2D c = addSource(Pos2D(7, 2));
  caseate(c);
  const Pos2D full = addSource(Pos2D(3, 8));
  occupy(full, 0);
  occupy(full, 1);

  // Drawing from a copy of the global generator foretells the numbers without using them up. The
  // copy has to be taken right before recruitMacs and drawn in the same order, the age and then
  // the kind.
  Rand peek = g_Rand;
  const int age = peek.getInt(0, 99);
  const double kind = peek.getReal();
  ode->recruitMacs(sim->stepContext(), stats(), false);

  const std::size_t made = sim->getMacList().size() + sim->getDcellList().size();
  // The kind of each cell is left to chance here, so only the sum of both lists is certain.
  EXPECT_EQ(made, 2u) << "one at each free, non-caseated source";
  EXPECT_EQ(grid().getNRecruitments(a), 0) << "no recruitment count below the initial number";
  EXPECT_EQ(grid().getNRecruitments(b), 0);
  EXPECT_EQ(sourceCount(MAC), 0) << "no chemokine: no source counted";
  EXPECT_EQ(stats().getNrRec(MAC) + stats().getNrRec(DCELL), 2);
  EXPECT_EQ(stats().getNrRecruited(MAC) + stats().getNrRecruited(DCELL), 2);
  // The first source: the age integer first, then the kind real.
  const Agent* first = grid().getAgent(a, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getBirthTime(), 500 - age);
  const bool isDCell = dynamic_cast<const DCellZere*>(first) != nullptr;
  // A draw below the dendritic cell share of 0.5 makes a dendritic cell, any other a macrophage.
  EXPECT_EQ(isDCell, kind < 0.5);
  EXPECT_EQ(first->getState(), Mac::MAC_RESTING);
}

TEST_F(SourceTest, TheDendriticCellShareAgeAndPhenotypeDecideTheNewCell)
{
  struct Case
  {
    double percent;
    int maxAge;
    bool m1m2;
    int macs;
    int dcells;
    Mac::State state;
  } const cases[] = {
      {0.0, 100, false, 3, 0, Mac::MAC_RESTING},
      {1.0, 100, false, 0, 3, Mac::MAC_RESTING},
      {0.0, 1, false, 3, 0, Mac::MAC_RESTING},
      {1.0, 100, true, 0, 3, Mac::MAC_M0},
  };
  // The shares 0 and 1 take chance out of the kind, so the counts are exact for any seed. A
  // maximum age of 1 leaves 0 as the only age, which puts the birth time at the current time, 500.
  for (const Case& c : cases)
  {
    // Called again by hand to give each case a fresh model; cells and sources of the case before
    // would spoil the exact counts.
    SetUp();
    params().Core_Mac_initNumber = 10;
    params().Core_DCellZere_percentOfMacInitNumber = c.percent;
    params().Core_Mac_maxAge = c.maxAge;
    for (int k = 0; k < 3; ++k)
      addSource(Pos2D(2 * k, 3));
    ode->recruitMacs(sim->stepContext(), stats(), c.m1m2);
    ASSERT_EQ(int(sim->getMacList().size()), c.macs) << c.percent;
    ASSERT_EQ(int(sim->getDcellList().size()), c.dcells) << c.percent;
    EXPECT_EQ(stats().getNrRec(MAC), c.macs);
    EXPECT_EQ(stats().getNrRec(DCELL), c.dcells);
    for (int k = 0; k < 3; ++k)
    {
      const Agent* cell = grid().getAgent(Pos2D(2 * k, 3), 0);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->getState(), c.state);
      if (c.maxAge == 1)
      {
        EXPECT_EQ(cell->getBirthTime(), 500) << "age 0";
      }
    }
  }
}

// The scaling acts in two ways: cut down to a whole number it is the number of counted
// recruitments, so 2.5 counts 2 and 0.5 counts none, and uncut it multiplies the arriving
// dendritic cells, so two cells at 2.5 give an input of 5.
TEST_F(TcellPassTest, ScalingMdcSetsTheCountingPassesAndTheApcInput)
{
  struct Case
  {
    double scaling;
    int counted;
  } const cases[] = {{2.5, 2}, {0.5, 0}, {1.0, 1}};
  for (const Case& c : cases)
  {
    SetUp();
    params().Recruit_ODE_scalingMDC = c.scaling;
    params().Recruit_ODE_scalingZere = 1.0;
    tgamSource(Pos2D(4, 4));
    ode->setOdeState(R::BlE4NC, 256.0);
    // Two dendritic cells reach the lymph node at this step.
    LymphaticsZere& lymph = *sim->getLymphatics();
    // Entering one travel time before step 500 makes both cells arrive exactly at the step that is
    // run.
    for (int k = 0; k < 2; ++k)
      lymph.addAgent(new testagents::TestAgent(AgentType::Mac, Pos2D(-1, -1)), 500 - lymph.getTravelTime());
    ode->recruit(sim->stepContext(), 500, false, false);
    EXPECT_EQ(stats().getAPC(), 2 * c.scaling) << "recorded before the ODE step";
    // The statistic keeps the input as it was before the step, while the state has already moved
    // on, so the two differ.
    EXPECT_LT(ode->getOdeState(R::APC), 2 * c.scaling) << "decayed by the step";
    // One cell is made in each case, even at 0.5 where nothing is counted, so the recruitment
    // count is no measure of the cells placed.
    EXPECT_EQ(sim->getTgamList().size(), 1u) << c.scaling;
    EXPECT_EQ(stats().getNrRecruitedExtraGran(TGAM), c.counted) << c.scaling;
    EXPECT_TRUE(ode->getSourceStates().empty());
    EXPECT_TRUE(lymph.empty());
  }
}
