#include "model/recruitment/recruitmentprob.h"

#include "model/agent/mac.h"
#include "model/core/rand.h"
#include "model/core/sigfigcmp.h"
#include "model/engine/stats.h"
#include "tests/model/engine/simulationtestsupport.h"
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
  YbSimulation scratch(Pos2D(6, 5), 2, false, false, false, false, false, 10, 10, 10);
  {
    std::swap(g_Rand, expected);
    Mac probe(200 - age, source, Mac::MAC_RESTING, 0.0, false, false, false, false, false, false, 200, 0, 200,
              scratch.getCurrentGrid());
    std::swap(g_Rand, expected);
  }

  strategy.recruit(*sim, 200, false, false);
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
    strategy.recruit(*sim, 200, false, false);
  EXPECT_TRUE(sim->getTgamList().empty());
  EXPECT_TRUE(sim->getTcytList().empty());
  EXPECT_TRUE(sim->getTregList().empty());
  EXPECT_EQ(sim->getStats().getNrSources(int(AgentType::Tgam)), 20);  // signal counted once per step and source
}
