#include "model/recruitment/recruitmentprob.h"

#include "model/agent/mac.h"
#include "model/agent/treg.h"
#include "model/core/edition.h"
#include "model/core/rand.h"
#include "model/core/sigfigcmp.h"
#include "model/stats/stats.h"
#include "tests/model/engine/simulationtestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <memory>

using testagents::TestAgent;

namespace
{
// One source at (2, 2) of a 6 x 5 model, no chemokine or TNF anywhere.
class RecruitmentProbTest : public SimulationTest
{
protected:
  RecruitmentProbTest() : sim(model())
  {
    SigFigCmp::setSigFig(7);
    Params& p = params();
    p.Core_Mac_dCCL2 = 1.0;
    p.Core_Mac_dCCL5 = 1.0;
    p.Core_Mac_dCXCL9 = 1.0;
    p.Core_Mac_maxAge = 100;
    p.Core_Tcell_maxAge = 50;
    p.Core_Mac_initNumber = 5;
    p.Core_Tcell_probMoveToTcell = 0.5;
    p.Recruit_Prob_Mac_thresholdRecChemokine = 1.0;
    p.Recruit_Prob_Mac_thresholdRecTNF = 1.0;
    p.Recruit_Prob_Tcell_Tgam_thresholdRecChemokine = 1.0;
    p.Recruit_Prob_Tcell_Tgam_thresholdRecTNF = 1.0;
    p.Recruit_Prob_Tcell_Tcyt_thresholdRecChemokine = 1.0;
    p.Recruit_Prob_Tcell_Tcyt_thresholdRecTNF = 1.0;
    p.Recruit_Prob_Tcell_Treg_thresholdRecChemokine = 1.0;
    p.Recruit_Prob_Tcell_Treg_thresholdRecTNF = 1.0;
    sim->getCurrentGrid().getSources() = {source};
    sim->setTime(200);
  }

  std::unique_ptr<YbSimulation> sim;
  RecruitmentProb strategy;
  const Pos2D source{2, 2};
};
}  // namespace

TEST_F(RecruitmentProbTest, MacrophageBelowTheInitialNumber)
{
  // The draws expected: r1, the age, the macrophage's construction; no
  // second try (the macrophage now occupies the source).
  Rand expected = g_Rand;
  expected.getReal();
  const int age = expected.getInt(0, 99);
  const std::unique_ptr<YbSimulation> scratch = editionbuild::simulation(Pos2D(6, 5), 2, ModelSwitches{}, 10, 10, 10);
  {
    std::swap(g_Rand, expected);
    Mac probe(200 - age, source, Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 200, 0, 200,
              scratch->getCurrentGrid());
    std::swap(g_Rand, expected);
  }

  strategy.recruit(sim->stepContext(), 200, false, false);
  ASSERT_EQ(sim->getMacList().size(), 1u);
  const Mac* mac = sim->getMacList()[0];
  EXPECT_EQ(mac->getBirthTime(), 200 - age);
  EXPECT_EQ(sim->getCurrentGrid().getAgent(source, 0), mac);
  EXPECT_EQ(g_Rand.getReal(), expected.getReal());
  const Stats& stats = sim->getStats();
  EXPECT_EQ(stats.getNrRec(int(AgentType::Mac)), 1);
  EXPECT_EQ(stats.getNrRecruited(int(AgentType::Mac)), 1);
  EXPECT_EQ(stats.getTotalMac(Mac::MAC_RESTING), 1);
  EXPECT_EQ(stats.getNrSourcesActive(int(AgentType::Mac)), 1);
  EXPECT_EQ(stats.getNrSources(int(AgentType::Mac)), 0);  // no signal reached
  EXPECT_EQ(sim->getCurrentGrid().getNRecruitmentsMac(source), 1);
}

TEST_F(RecruitmentProbTest, TcellsNeverJoinAMacrophage)
{
  sim->setTcellRecruitmentBegun(true);
  sim->getCurrentGrid().setTNF(source, 100.0);
  sim->getCurrentGrid().setCCL5(source, 100.0);
  params().Core_Mac_initNumber = 0;
  params().Recruit_Prob_Mac_maxRecProb = 0.0;  // no new macrophage either
  std::unique_ptr<TestAgent> mac(new TestAgent(AgentType::Mac, source, true));
  sim->getCurrentGrid().setAgent(source, 0, mac.get());
  for (int i = 0; i < 20; ++i)
    strategy.recruit(sim->stepContext(), 200, false, false);
  EXPECT_TRUE(sim->getTgamList().empty());
  EXPECT_TRUE(sim->getTcytList().empty());
  EXPECT_TRUE(sim->getTregList().empty());
  EXPECT_EQ(sim->getStats().getNrSources(int(AgentType::Tgam)), 20);  // signal counted once per step and source
}

namespace
{
// Signals far above every threshold at the source; no macrophage is ever
// recruited (macrophage test reached, but maxRecProb 0; none below the
// initial number), the T-cell tests succeed only where maxRecProb allows.
class RecruitmentProbDrawTest : public RecruitmentProbTest
{
protected:
  RecruitmentProbDrawTest()
  {
    YbGrid& grid = sim->getCurrentGrid();
    grid.setTNF(source, 100.0);
    grid.setCCL2(source, 100.0);
    grid.setCCL5(source, 100.0);
    grid.setCXCL9(source, 100.0);
    Params& p = params();
    p.Core_Mac_initNumber = 0;
    p.Recruit_Prob_Mac_maxRecProb = 0.0;
    p.Recruit_Prob_timeMaxRecDelay = 0;
    p.Recruit_Prob_Tcell_Tgam_maxRecProb = 0.0;
    p.Recruit_Prob_Tcell_Tcyt_maxRecProb = 0.0;
    p.Recruit_Prob_Tcell_Treg_maxRecProb = 0.0;
    sim->setTcellActualRecEnabled(0);
  }

  // g_Rand after n more reals.
  static Rand afterReals(int n)
  {
    Rand r = g_Rand;
    for (int i = 0; i < n; ++i)
      r.getReal();
    return r;
  }
};
}  // namespace

TEST_F(RecruitmentProbDrawTest, BeforeTcellRecruitmentBegunTheTestsStillDrawAndCount)
{
  // Two tries at the empty source, each r1 and the four tests' r3.
  params().Recruit_Prob_Tcell_Treg_maxRecProb = 1.0;
  const Rand expected = afterReals(2 * 5);
  strategy.recruit(sim->stepContext(), 200, false, false);
  EXPECT_EQ(expected, g_Rand);
  EXPECT_TRUE(sim->getTregList().empty());
  const Stats& stats = sim->getStats();
  for (AgentType kind : {AgentType::Mac, AgentType::Tgam, AgentType::Tcyt, AgentType::Treg})
  {
    SCOPED_TRACE(int(kind));
    EXPECT_EQ(1, stats.getNrSources(int(kind)));
    EXPECT_EQ(0, stats.getNrSourcesActive(int(kind)));
  }
}

TEST_F(RecruitmentProbDrawTest, ALoneOccupantCostsTheTcellTestsAnExtraDraw)
{
  // One try (the source holds one occupant): r1, the macrophage test's r3,
  // then per T-cell test the extra draw and, when it passes, r3.
  struct Case
  {
    AgentType occupant;
    double probMoveToTcell;
    int drawsPerTcellTest;
  };
  const Case cases[] = {
      {AgentType::Mac, 1.0, 0},   // never next to a macrophage: no draw at all
      {AgentType::Tgam, 0.0, 1},  // the extra draw fails
      YB_ROW_IN(SIM, {AgentType::Fibroblast, 0.0, 1}, ){AgentType::Tcyt, 1.0, 2},  // it passes: r3 follows
  };
  sim->setTcellRecruitmentBegun(true);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(int(c.occupant));
    params().Core_Tcell_probMoveToTcell = c.probMoveToTcell;
    TestAgent occupant(c.occupant, source);
    sim->getCurrentGrid().setAgent(source, 0, &occupant);
    const Rand expected = afterReals(2 + 3 * c.drawsPerTcellTest);
    strategy.recruit(sim->stepContext(), 200, false, false);
    EXPECT_EQ(expected, g_Rand);
    sim->getCurrentGrid().setAgent(source, 0, nullptr);
  }
  EXPECT_TRUE(sim->getTgamList().empty());
  EXPECT_TRUE(sim->getTcytList().empty());
  EXPECT_TRUE(sim->getTregList().empty());
}

TEST_F(RecruitmentProbDrawTest, ATregJoinsALoneTcellAfterTheExtraDraw)
{
  sim->setTcellRecruitmentBegun(true);
  params().Core_Tcell_probMoveToTcell = 1.0;
  params().Recruit_Prob_Tcell_Treg_maxRecProb = 1e9;
  TestAgent occupant(AgentType::Tgam, source);
  sim->getCurrentGrid().setAgent(source, 0, &occupant);

  // r1, macrophage r3, (extra, r3) for each T-cell test, r2, the age, the
  // Treg's construction.
  Rand expected = afterReals(2 + 3 * 2 + 1);
  const int age = expected.getInt(1, 49);
  std::swap(g_Rand, expected);
  {
    Treg probe(200 - age, source, Treg::TREG_ACTIVE);
  }
  std::swap(g_Rand, expected);

  strategy.recruit(sim->stepContext(), 200, false, false);
  ASSERT_EQ(1u, sim->getTregList().size());
  const Treg* treg = sim->getTregList()[0];
  EXPECT_EQ(200 - age, treg->getBirthTime());
  EXPECT_EQ(treg, sim->getCurrentGrid().getAgent(source, 1));
  EXPECT_EQ(expected, g_Rand);
  EXPECT_EQ(1, sim->getStats().getNrRecruited(int(AgentType::Treg)));
  EXPECT_EQ(1, sim->getStats().getNrSourcesActive(int(AgentType::Treg)));
  sim->getCurrentGrid().setAgent(source, 0, nullptr);
}

TEST_F(RecruitmentProbDrawTest, WithOnlyTregPossibleEveryR2RecruitsIt)
{
  // Its accumulated threshold is 1: no draw of r2 falls outside it, and the
  // choice never fails.
  sim->setTcellRecruitmentBegun(true);
  params().Recruit_Prob_Tcell_Treg_maxRecProb = 1e9;
  for (unsigned seed = 1; seed <= 30; ++seed)
  {
    g_Rand = Rand(seed);
    EXPECT_NO_THROW(strategy.recruit(sim->stepContext(), source, 0, false));
    ASSERT_EQ(seed, sim->getTregList().size());
    sim->getCurrentGrid().setAgent(source, 0, nullptr);
  }
  EXPECT_TRUE(sim->getTgamList().empty());
  EXPECT_TRUE(sim->getTcytList().empty());
}

TEST_F(RecruitmentProbDrawTest, ARefusedTcellIsReportedAndStaysListed)
{
  // Two particles fill the slots but are no occupants.
  const Pos2D at(3, 4);
  sim->getCurrentGrid().getSources() = {at};
  sim->getCurrentGrid().setTNF(at, 100.0);
  sim->setTcellRecruitmentBegun(true);
  params().Recruit_Prob_Tcell_Tgam_maxRecProb = 1e9;
  params().Recruit_Prob_Mac_thresholdRecChemokine = 1e9;
  params().Recruit_Prob_Mac_thresholdRecTNF = 1e9;
  TestAgent a(AgentType::Delivery, at);
  TestAgent b(AgentType::Delivery, at);
  sim->getCurrentGrid().setAgent(at, 0, &a);
  sim->getCurrentGrid().setAgent(at, 1, &b);
  EXPECT_EQ("Attempt to add Tgam to position (3, 4), which has no room.",
            errorOf([&] { strategy.recruit(sim->stepContext(), 200, false, false); }));
  ASSERT_EQ(1u, sim->getTgamList().size());
  EXPECT_EQ(&a, sim->getCurrentGrid().getAgent(at, 0));
  EXPECT_EQ(&b, sim->getCurrentGrid().getAgent(at, 1));
  sim->getCurrentGrid().setAgent(at, 0, nullptr);
  sim->getCurrentGrid().setAgent(at, 1, nullptr);
}
