#include "model/recruitment/recruitmentln.h"

#include "model/agent/dcellzere.h"
#include "model/agent/lymphaticszere.h"
#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/core/rand.h"
#include "model/recruitment/recruitmentlnode.h"
#include "model/stats/stats.h"
#include "tests/model/agent/testagents.h"
#include "tests/model/recruitment/recruitmenttestsupport.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
const int MAC = static_cast<int>(AgentType::Mac);
const int DCELL = static_cast<int>(AgentType::DCellZere);
const int TGAM = static_cast<int>(AgentType::Tgam);
const int TCYT = static_cast<int>(AgentType::Tcyt);
const int TREG = static_cast<int>(AgentType::Treg);

// Thresholds that tell the kinds apart: chemokines CCL2 x1, CCL5 x2, CXCL9 x4.
class SourceTest : public RecruitmentLnTest
{
protected:
  void SetUp() override
  {
    RecruitmentLnTest::SetUp();
    Params& p = params();
    p.Core_Mac_dCCL2 = 1;
    p.Core_Mac_dCCL5 = 2;
    p.Core_Mac_dCXCL9 = 4;
    p.Recruit_Prob_Mac_thresholdRecChemokine = 10;
    p.Recruit_Prob_Mac_thresholdRecTNF = 100;
    p.Recruit_Prob_Tcell_Tgam_thresholdRecChemokine = 20;
    p.Recruit_Prob_Tcell_Tgam_thresholdRecTNF = 200;
    p.Recruit_Prob_Tcell_Tgam_recruitmentHalfSatChemokine = 1;
    p.Recruit_Prob_Tcell_Tgam_recruitmentHalfSatTNF = 1;
    p.Recruit_Prob_Tcell_Tcyt_thresholdRecChemokine = 30;
    p.Recruit_Prob_Tcell_Tcyt_thresholdRecTNF = 300;
    p.Recruit_Prob_Tcell_Treg_thresholdRecChemokine = 40;
    p.Recruit_Prob_Tcell_Treg_thresholdRecTNF = 400;
    p.Recruit_OLD_Mac_probRec = 0.5;
    p.Core_Mac_initNumber = 0;
    p.Core_Mac_maxAge = 100;
    p.Core_Tcell_maxAge = 50;
    p.Core_DCellZere_percentOfMacInitNumber = 0.5;
    sim->setTime(500);
    ode.reset(new RecruitmentLnODE());
  }

  Pos2D addSource(const Pos2D& p)
  {
    grid().getSources().push_back(p);
    return p;
  }

  void caseate(const Pos2D& p)
  {
    for (int i = 0; i < params().Core_nrKillingsCaseation; ++i)
      grid().incKillings(p, sim->stepContext());
    ASSERT_TRUE(grid().isCaseated(p));
  }

  // A stand-in cell in a slot of p.
  void occupy(const Pos2D& p, int slot, AgentType type = AgentType::Tgam)
  {
    _occupants.emplace_back(new testagents::TestAgent(type, p));
    grid().setAgent(p, slot, _occupants.back().get());
  }

  int sourceCount(int kind) const { return sim->getStats().getNrSources(kind); }

  std::unique_ptr<RecruitmentLnODE> ode;  // a concrete lymph-node strategy
  std::vector<std::unique_ptr<testagents::TestAgent>> _occupants;
};
}  // namespace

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

  Rand peek = g_Rand;
  const int age = peek.getInt(0, 99);
  const double kind = peek.getReal();
  ode->recruitMacs(sim->stepContext(), stats(), false);

  const std::size_t made = sim->getMacList().size() + sim->getDcellList().size();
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
  for (const Case& c : cases)
  {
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

TEST_F(SourceTest, AboveTheInitialNumberATestAndADrawAreNeeded)
{
  const Pos2D quiet = addSource(Pos2D(1, 1));
  const Pos2D loud = addSource(Pos2D(4, 4));
  grid().setCCL2(loud, 10.0);
  Rand expected = g_Rand;
  const double r = expected.getReal();
  ode->recruitMacs(sim->stepContext(), stats(), false);
  EXPECT_EQ(sourceCount(MAC), 1);
  EXPECT_EQ(stats().getNrSourcesActive(MAC), 1);
  EXPECT_EQ(grid().getAgent(quiet, 0), nullptr) << "no test passes: nothing, no draw";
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
  occupy(crowded, 1, AgentType::Fibroblast);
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
    const int before[] = {stats().getNrSources(TGAM), stats().getNrSourcesActive(TCYT), stats().getNrSources(TREG)};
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
  EXPECT_EQ(stats().getNrSourcesCrowded(TGAM), 1);
  EXPECT_EQ(stats().getNrSourcesCrowded(TCYT), 1);
  EXPECT_EQ(stats().getNrSourcesCrowded(TREG), 1);
}

TEST_F(SourceTest, RecruitedTcellsAreCountedByCognacyAndATregAlwaysAsCognate)
{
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
  for (int kind : {TGAM, TCYT, TREG})
  {
    EXPECT_EQ(stats().getNrRec(kind), 1);
    EXPECT_EQ(stats().getNrRecruited(kind), 1);
  }
}

TEST_F(SourceTest, ACreatorRefusedByTheGridNamesThePosition)
{
  const Pos2D p(7, 2);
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

namespace
{
class TcellPassTest : public SourceTest
{
protected:
  void SetUp() override
  {
    SourceTest::SetUp();
    params().Recruit_ODE_TregFraction = 0.0;
    one = ode->getSingleCellConcentration();
    for (int i : {R::BlE4C, R::BlEM4C, R::BlE4NC, R::BlEM4NC, R::BlE8C, R::BlEM8C, R::BlE8NC, R::BlEM8NC})
      ode->setOdeState(i, 0.0);
  }

  // A source that attracts Tgam only (CXCL9 between the Tgam and Tcyt
  // thresholds), or with tnf also Tcyt and Treg.
  Pos2D tgamSource(const Pos2D& p)
  {
    addSource(p);
    grid().setCXCL9(p, 100.0);
    return p;
  }

  typedef RecruitmentLnODE R;
  double one = 0;
};
}  // namespace

TEST_F(TcellPassTest, APoolNeedsOneCellsWorthOfItsOwn)
{
  const Pos2D p = tgamSource(Pos2D(4, 4));
  ode->setOdeState(R::BlE4C, 1.5 * one);
  ode->setOdeState(R::BlEM4C, 0.9 * one);
  Rand expected = g_Rand;
  expected.getReal(0, 1.5 * one);
  const int age = expected.getInt(1, 50);
  ode->recruitTcells(sim->stepContext(), stats(), true);
  ASSERT_EQ(sim->getTgamList().size(), 1u);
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
  EXPECT_EQ(sim->getTgamList().size(), 1u);
}

TEST_F(TcellPassTest, ACrowdedSourceGetsNoTcellInAnyPass)
{
  const Pos2D p = tgamSource(Pos2D(4, 4));
  occupy(p, 0);
  occupy(p, 1);
  ode->setOdeState(R::BlE4NC, 256.0);
  const Rand before = g_Rand;
  ode->recruitTcells(sim->stepContext(), stats(), true);
  ode->recruitTcells(sim->stepContext(), stats(), false);
  EXPECT_TRUE(g_Rand == before);
  EXPECT_TRUE(ode->getSourceStates().at(p)._crowded);
  EXPECT_EQ(stats().getNrSourcesCrowded(TGAM), 1);
  EXPECT_EQ(stats().getNrRecruitedExtraGran(TGAM), 0);
  EXPECT_EQ(ode->getOdeState(R::BlE4NC), 256.0);
}

TEST_F(TcellPassTest, ATregOnlySourceTakesFromTheLentRegulatoryPool)
{
  // TNF over the Treg threshold passes every kind; Tgam and Tcyt have no
  // pools, only the regulatory share of BlE4C and BlEM4C.
  params().Recruit_ODE_TregFraction = 0.5;
  const Pos2D p = addSource(Pos2D(4, 4));
  grid().setTNF(p, 500.0);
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
  EXPECT_NEAR(ode->getOdeState(R::BlEM4C), 1 * one - 0.25 * one, 1e-20);
}

TEST_F(TcellPassTest, ACountingPassTakesTheSameDrawsAsAPlacingOne)
{
  tgamSource(Pos2D(4, 4));
  tgamSource(Pos2D(6, 1));
  ode->setOdeState(R::BlE4NC, 10 * one);
  ode->setOdeState(R::BlEM4NC, 10 * one);
  std::unique_ptr<R> counting;
  const Rand start = g_Rand;
  ode->recruitTcells(sim->stepContext(), stats(), true);
  EXPECT_EQ(sim->getTgamList().size(), 2u);

  // The counting copy needs the source states of a placing pass first.
  counting.reset(ode->clone());
  counting->setOdeState(R::BlE4NC, 10 * one);
  counting->setOdeState(R::BlEM4NC, 10 * one);
  // Per source a real and an age integer, placing or not (the placing pass
  // also made the cells' own construction draws).
  Rand expected = start;
  for (int source = 0; source < 2; ++source)
  {
    expected.getReal();
    expected.getInt(1, 50);
  }
  g_Rand = start;
  counting->recruitTcells(sim->stepContext(), stats(), false);
  EXPECT_EQ(g_Rand.getState().intIndex, expected.getState().intIndex);
  EXPECT_EQ(g_Rand.getState().realIndex, expected.getState().realIndex);
  EXPECT_EQ(g_Rand.getState().realValues, expected.getState().realValues);
  EXPECT_EQ(stats().getNrRecruitedExtraGran(TGAM), 2);
  EXPECT_EQ(stats().getNrRecruitedNonCognateExtraGran(TGAM), 2);
  EXPECT_EQ(sim->getTgamList().size(), 2u) << "nothing placed";
  EXPECT_EQ(counting->getOdeState(R::BlE4NC) + counting->getOdeState(R::BlEM4NC),
            ode->getOdeState(R::BlE4NC) + ode->getOdeState(R::BlEM4NC));
}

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
    for (int k = 0; k < 2; ++k)
      lymph.addAgent(new testagents::TestAgent(AgentType::Mac, Pos2D(-1, -1)), 500 - lymph.getTravelTime());
    ode->recruit(sim->stepContext(), 500, false, false);
    EXPECT_EQ(stats().getAPC(), 2 * c.scaling) << "recorded before the ODE step";
    EXPECT_LT(ode->getOdeState(R::APC), 2 * c.scaling) << "decayed by the step";
    EXPECT_EQ(sim->getTgamList().size(), 1u) << c.scaling;
    EXPECT_EQ(stats().getNrRecruitedExtraGran(TGAM), c.counted) << c.scaling;
    EXPECT_TRUE(ode->getSourceStates().empty());
    EXPECT_TRUE(lymph.empty());
  }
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
  EXPECT_TRUE(ode->getSourceStates().empty());
  EXPECT_EQ(stats().getNrSources(TGAM), 0);
}
