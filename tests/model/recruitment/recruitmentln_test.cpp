/*
 * Follows recruitment from the blood to the sources on the grid: the macrophage pass, the
 * threshold test and its statistics at one source, the making of single T cells, and whole T-cell
 * passes that take cells out of the blood pools. Several tests copy the global generator g_Rand,
 * step the copy by hand and compare, so the number and kind of random draws are part of the
 * contract. Adding, dropping or moving a draw in the strategy breaks them.
 */
#include "model/recruitment/recruitmentln.h"

#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/core/edition.h"
#include "model/core/rand.h"
#include "model/recruitment/recruitmentlnode.h"
#include "model/stats/stats.h"
#include "tests/model/agent/testagents.h"
#include "tests/model/recruitment/recruitmentlntestsupport.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

TEST_F(SourceTest, AboveTheInitialNumberATestAndADrawAreNeeded)
{
  const Pos2D quiet = addSource(Pos2D(1, 1));
  const Pos2D loud = addSource(Pos2D(4, 4));
  grid().setCCL2(loud, 10.0);
  // A copy is stepped instead of g_Rand, which tells the coming draw without using it up.
  Rand expected = g_Rand;
  const double r = expected.getReal();
  ode->recruitMacs(sim->stepContext(), stats(), false);
  // Two sources were added but only loud counts: one where no molecule passes is not counted as a
  // source.
  EXPECT_EQ(sourceCount(MAC), 1);
  EXPECT_EQ(stats().getNrSourcesActive(MAC), 1);
  EXPECT_EQ(grid().getAgent(quiet, 0), nullptr) << "no test passes: nothing, no draw";
  // The outcome hangs on the drawn number, so both are accepted, each with its own checks. The
  // generators are compared only when no cell was made, since making one may draw further numbers.
  if (r < 0.5)
  {
    EXPECT_EQ(grid().getNRecruitments(loud), 1);
    EXPECT_NE(grid().getAgent(loud, 0), nullptr);
  }
  else
  {
    EXPECT_TRUE(g_Rand == expected) << "one real, nothing created";
    EXPECT_EQ(grid().getNRecruitments(loud), 0);
    EXPECT_EQ(grid().getAgent(loud, 0), nullptr);
  }
}

TEST_F(SourceTest, ACrowdedOrCaseatedSourceGetsNoMonocyte)
{
  const Pos2D crowded = addSource(Pos2D(1, 1));
  occupy(crowded, 0);
#if YB_LEGACY
  // The legacy edition has no fibroblasts, so the default occupant fills the second place too.
  occupy(crowded, 1);
#else
  // A place is taken whatever kind of cell holds it; here a fibroblast completes the crowd.
  occupy(crowded, 1, AgentType::Fibroblast);
#endif
  // Both sources get far more TNF than needed, so only the crowding and the caseation can hold
  // recruitment back.
  grid().setTNF(crowded, 1000.0);
  const Pos2D caseated = addSource(Pos2D(6, 6));
  grid().setTNF(caseated, 1000.0);
  caseate(caseated);
  const Rand before = g_Rand;
  ode->recruitMacs(sim->stepContext(), stats(), false);
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(sourceCount(MAC), 1) << "the caseated source counts nowhere";
  EXPECT_EQ(stats().getNrSourcesCrowded(MAC), 1);
  EXPECT_EQ(stats().getNrSourcesActive(MAC), 0);
  EXPECT_TRUE(sim->getMacList().empty());
}

TEST_F(SourceTest, EachKindHasItsOwnMolecules)
{
  // The kinds nest in these rows: what passes for Treg also passes for Tcyt, and what passes for
  // Tcyt also for Tgam. CXCL9 at 80 reaches Tgam alone, at 120 Tcyt as well.
  struct Case
  {
    const char* what;
    double ccl2, ccl5, cxcl9, tnf;
    bool tgam, tcyt, treg;
  } const cases[] = {
      {"nothing", 0, 0, 0, 0, false, false, false},
      {"CXCL9 over the Tcyt threshold alone", 0, 0, 120, 0, true, true, false},
      {"CXCL9 over the Tgam threshold only", 0, 0, 80, 0, true, false, false},
      {"CCL2 counts for Tgam only", 1000, 0, 0, 0, true, false, false},
      {"CCL5 over the Treg threshold", 0, 80, 0, 0, true, true, true},
      {"TNF over the Treg threshold", 0, 0, 0, 400, true, true, true},
      {"TNF below the Treg threshold", 0, 0, 0, 399.9, true, true, false},
  };
  const Pos2D p(3, 3);
  for (const Case& c : cases)
  {
    grid().setCCL2(p, c.ccl2);
    grid().setCCL5(p, c.ccl5);
    grid().setCXCL9(p, c.cxcl9);
    grid().setTNF(p, c.tnf);
    // The statistics add up over the cases, so each case is judged by its increase.
    const int before[] = {stats().getNrSources(TGAM), stats().getNrSourcesActive(TCYT), stats().getNrSources(TREG)};
    // The flags start as true to show that a kind that does not pass is set to false, not just
    // left alone.
    bool tgam = true, tcyt = true, treg = true;
    ode->updateSourceStats(tgam, tcyt, treg, false, grid(), p, stats());
    EXPECT_EQ(tgam, c.tgam) << c.what;
    EXPECT_EQ(tcyt, c.tcyt) << c.what;
    EXPECT_EQ(treg, c.treg) << c.what;
    EXPECT_EQ(stats().getNrSources(TGAM) - before[0], int(c.tgam)) << c.what;
    EXPECT_EQ(stats().getNrSourcesActive(TCYT) - before[1], int(c.tcyt)) << c.what;
    EXPECT_EQ(stats().getNrSources(TREG) - before[2], int(c.treg)) << c.what;
  }
  // Equal to seven significant figures (both truncate to 4000000) but below.
  params().Recruit_Prob_Tcell_Treg_thresholdRecTNF = 400.00009;
  grid().setTNF(p, 400.00001);
  {
    bool tgam, tcyt, treg = false;
    ode->updateSourceStats(tgam, tcyt, treg, false, grid(), p, stats());
    EXPECT_TRUE(treg);
  }
  // A crowded source counts as crowded.
  grid().setTNF(p, 1000);
  bool tgam, tcyt, treg;
  ode->updateSourceStats(tgam, tcyt, treg, true, grid(), p, stats());
  // The calls before passed false for crowding, so this is the first crowded count of each kind.
  EXPECT_EQ(stats().getNrSourcesCrowded(TGAM), 1);
  EXPECT_EQ(stats().getNrSourcesCrowded(TCYT), 1);
  EXPECT_EQ(stats().getNrSourcesCrowded(TREG), 1);
}

TEST_F(SourceTest, RecruitedTcellsAreCountedByCognacyAndATregAlwaysAsCognate)
{
  // These calls place a cell directly, with no threshold or pool involved. The number is the birth
  // time and the flag is cognacy; a Treg takes no flag.
  ode->recruitTgam(sim->stepContext(), stats(), Pos2D(1, 1), 490, true);
  ode->recruitTcyt(sim->stepContext(), stats(), Pos2D(2, 2), 480, false);
  ode->recruitTreg(sim->stepContext(), stats(), Pos2D(3, 3), 470);
  ASSERT_EQ(sim->getTgamList().size(), 1u);
  ASSERT_EQ(sim->getTcytList().size(), 1u);
  ASSERT_EQ(sim->getTregList().size(), 1u);
  EXPECT_EQ(sim->getTgamList()[0]->getBirthTime(), 490);
  EXPECT_EQ(grid().getAgent(Pos2D(2, 2), 0), sim->getTcytList()[0]);
  EXPECT_EQ(sim->getTregList()[0]->getState(), Treg::TREG_ACTIVE);
  EXPECT_EQ(stats().getNrRecruitedCognate(TGAM), 1);
  EXPECT_EQ(stats().getNrRecCognate(TGAM), 1);
  EXPECT_EQ(stats().getNrRecruitedNonCognate(TCYT), 1);
  EXPECT_EQ(stats().getNrRecNonCognate(TCYT), 1);
  EXPECT_EQ(stats().getNrRecruitedCognate(TREG), 1);
  EXPECT_EQ(stats().getNrRecCognate(TREG), 1);
  EXPECT_EQ(stats().getNrRecruitedNonCognate(TREG), 0);
  // Two sets of counters run in parallel, and each total must rise by one whether the cell was
  // cognate or not.
  for (int kind : {TGAM, TCYT, TREG})
  {
    EXPECT_EQ(stats().getNrRec(kind), 1);
    EXPECT_EQ(stats().getNrRecruited(kind), 1);
  }
}

TEST_F(SourceTest, ACreatorRefusedByTheGridNamesThePosition)
{
  const Pos2D p(7, 2);
  // A position holds two of these cells. With both places taken, a creator throws instead of
  // returning nothing.
  occupy(p, 0);
  occupy(p, 1);
  EXPECT_EQ(errorOf([&] { sim->createTcyt(p, 1, true); }),
            "Attempt to add Tcyt to position (7, 2), which has no room.");
  EXPECT_EQ(errorOf([&] { sim->createTgam(p, 1, true); }),
            "Attempt to add Tgam to position (7, 2), which has no room.");
  EXPECT_EQ(errorOf([&] { sim->createTreg(p, 1); }), "Attempt to add Treg to position (7, 2), which has no room.");
  EXPECT_EQ(sim->getTcytList().size(), 1u) << "the refused cell stays listed";
}

// ---- T-cell passes ------------------------------------------------------------------

TEST_F(TcellPassTest, APoolNeedsOneCellsWorthOfItsOwn)
{
  const Pos2D p = tgamSource(Pos2D(4, 4));
  ode->setOdeState(R::BlE4C, 1.5 * one);
  ode->setOdeState(R::BlEM4C, 0.9 * one);
  Rand expected = g_Rand;
  // Only BlE4C holds a whole cell, so the choosing number is drawn from 0 to 1.5 cells' worth; the
  // 0.9 of BlEM4C does not widen the range. The age is drawn after it, and swapping the two draws
  // would break the match.
  expected.getReal(0, 1.5 * one);
  const int age = expected.getInt(1, 50);
  ode->recruitTcells(sim->stepContext(), stats(), true);
  ASSERT_EQ(sim->getTgamList().size(), 1u);
  // The pass runs at time 500, and the cell is given an age of 1 to 50 steps.
  EXPECT_EQ(sim->getTgamList()[0]->getBirthTime(), 500 - age);
  EXPECT_EQ(stats().getNrRecruitedCognate(TGAM), 1);
  EXPECT_NEAR(ode->getOdeState(R::BlE4C), 0.5 * one, 1e-20);
  EXPECT_EQ(ode->getOdeState(R::BlEM4C), 0.9 * one);
  EXPECT_EQ(ode->getSourceStates().at(p)._tgam, true);

  // 0.5 + 0.9 cells' worth together, but no pool holds one: no candidate, no draw.
  grid().removeAgent(sim->getTgamList()[0]);
  const Rand before = g_Rand;
  ode->recruitTcells(sim->stepContext(), stats(), true);
  EXPECT_TRUE(g_Rand == before);
  // removeAgent took the first cell off the grid but not off this list, so 1 means that nothing
  // was added.
  EXPECT_EQ(sim->getTgamList().size(), 1u);
}

TEST_F(TcellPassTest, ACrowdedSourceGetsNoTcellInAnyPass)
{
  const Pos2D p = tgamSource(Pos2D(4, 4));
  occupy(p, 0);
  occupy(p, 1);
  // The pool is ample, so the crowding is the only thing in the way.
  ode->setOdeState(R::BlE4NC, 256.0);
  const Rand before = g_Rand;
  ode->recruitTcells(sim->stepContext(), stats(), true);
  ode->recruitTcells(sim->stepContext(), stats(), false);
  EXPECT_TRUE(g_Rand == before);
  EXPECT_TRUE(ode->getSourceStates().at(p)._crowded);
  // Two passes ran but the source is counted once: the second one, which only counts cells, does
  // not record sources again.
  EXPECT_EQ(stats().getNrSourcesCrowded(TGAM), 1);
#if !YB_LEGACY
  EXPECT_EQ(stats().getNrRecruitedExtraGran(TGAM), 0);
#endif
  EXPECT_EQ(ode->getOdeState(R::BlE4NC), 256.0);
}

TEST_F(TcellPassTest, ATregOnlySourceTakesFromTheLentRegulatoryPool)
{
  // TNF over the Treg threshold passes every kind; Tgam and Tcyt have no
  // pools, only the regulatory share of BlE4C and BlEM4C.
  params().Recruit_ODE_TregFraction = 0.5;
  const Pos2D p = addSource(Pos2D(4, 4));
  grid().setTNF(p, 500.0);
  // Half of the 3 + 1 cells go into the regulatory pool: 1.5 from BlE4C and 0.5 from BlEM4C.
  ode->setOdeState(R::BlE4C, 3 * one);
  ode->setOdeState(R::BlEM4C, 1 * one);
  // The regulatory pool T = 2 cells is lent 3 : 1; the other kinds' TNF
  // thresholds lie above the source's TNF.
  params().Recruit_Prob_Tcell_Tgam_thresholdRecTNF = 1000;
  params().Recruit_Prob_Tcell_Tcyt_thresholdRecTNF = 1000;
  ode->recruitTcells(sim->stepContext(), stats(), true);
  ASSERT_EQ(sim->getTregList().size(), 1u);
  EXPECT_TRUE(sim->getTgamList().empty());
  EXPECT_EQ(stats().getNrRecruitedCognate(TREG), 1);
  // One cell taken from T, the rest (1 cell) returned 3 : 1.
  EXPECT_NEAR(ode->getOdeState(R::BlE4C), 3 * one - 0.75 * one, 1e-20);
  // The pools end at 2.25 and 0.75 cells' worth, still 3 : 1, with exactly one cell gone in total.
  EXPECT_NEAR(ode->getOdeState(R::BlEM4C), 1 * one - 0.25 * one, 1e-20);
}

TEST_F(TcellPassTest, ACountingPassTakesTheSameDrawsAsAPlacingOne)
{
  tgamSource(Pos2D(4, 4));
  tgamSource(Pos2D(6, 1));
  ode->setOdeState(R::BlE4NC, 10 * one);
  ode->setOdeState(R::BlEM4NC, 10 * one);
  std::unique_ptr<R> counting;
  // Kept so that the counting pass can later start from the same point in the random sequence.
  const Rand start = g_Rand;
  ode->recruitTcells(sim->stepContext(), stats(), true);
  EXPECT_EQ(sim->getTgamList().size(), 2u);

  // The counting copy needs the source states of a placing pass first.
  counting.reset(ode->clone());
  // The copy took over pools that the placing pass had already drawn from, so they are filled
  // again to the same start.
  counting->setOdeState(R::BlE4NC, 10 * one);
  counting->setOdeState(R::BlEM4NC, 10 * one);
  // Per source a real and an age integer, placing or not (the placing pass
  // also made the cells' own construction draws).
  Rand expected = start;
  for (int source = 0; source < 2; ++source)
  {
    // Only how many numbers are used matters here, so a plain real stands in for the one drawn
    // over the pools.
    expected.getReal();
    expected.getInt(1, 50);
  }
  g_Rand = start;
  counting->recruitTcells(sim->stepContext(), stats(), false);
  // Integers and reals have separate positions in the generator, so each kind of draw is checked
  // on its own.
  EXPECT_EQ(g_Rand.getState().intIndex, expected.getState().intIndex);
  EXPECT_EQ(g_Rand.getState().realIndex, expected.getState().realIndex);
  EXPECT_EQ(g_Rand.getState().realValues, expected.getState().realValues);
#if !YB_LEGACY
  EXPECT_EQ(stats().getNrRecruitedExtraGran(TGAM), 2);
  EXPECT_EQ(stats().getNrRecruitedNonCognateExtraGran(TGAM), 2);
#endif
  EXPECT_EQ(sim->getTgamList().size(), 2u) << "nothing placed";
  // The totals are compared, not the single pools: the placing pass makes extra draws between the
  // two sources, so its second cell may come from the other pool.
  EXPECT_EQ(counting->getOdeState(R::BlE4NC) + counting->getOdeState(R::BlEM4NC),
            ode->getOdeState(R::BlE4NC) + ode->getOdeState(R::BlEM4NC));
}

TEST_F(TcellPassTest, CaseatedSourcesAreSkippedInEveryPass)
{
  const Pos2D p = tgamSource(Pos2D(4, 4));
  caseate(p);
  ode->setOdeState(R::BlE4NC, 256.0);
  const Rand before = g_Rand;
  ode->recruitTcells(sim->stepContext(), stats(), true);
  ode->recruitTcells(sim->stepContext(), stats(), false);
  EXPECT_TRUE(g_Rand == before);
  // A caseated source gets no entry at all, whereas a crowded one is entered and marked as
  // crowded.
  EXPECT_TRUE(ode->getSourceStates().empty());
  EXPECT_EQ(stats().getNrSources(TGAM), 0);
}
