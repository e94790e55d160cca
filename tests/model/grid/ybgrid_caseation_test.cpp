/*
 * Follows a compartment from single killings to caseum, then to trapping, healing and the stress
 * class computed from its block. The tests write a starting count with setKillings, put
 * stack-allocated agents straight into slots, call the grid and then inspect both the grid and the
 * agents, which record how they were killed. The parameters have to be set before the simulation
 * is built, because the grid keeps the caseation threshold from then on. Tests with several cases
 * call SetUp again to get a fresh simulation for the next one.
 */
#include "model/grid/ybgrid.h"

#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"
#include "tests/model/agent/testagents.h"
#include "tests/support/editionbuild.h"
#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

using testagents::TestAgent;
using testagents::TestMac;

namespace
{
// Most tests start at 9 killings, one below the threshold of 10, so that a single incKillings call
// tips the compartment over.
class CaseationTest : public ModelTest
{
protected:
  void SetUp() override
  {
    Params& p = *ZereParam::getInstance();
    p.Core_nrKillingsCaseation = 10;
    p.Core_caseationHealingTime = 50;
    p.Fba_Intra_initialTag = 0.25;
    p.Fba_Intra_initialGlucose = 2.0;
    p.Drugs_dosageStartTime = 100;
    p.DDTS_dosageStartTime = 200;
    p.DDTS_particleSize = 1.0;
    sim = editionbuild::simulation(Pos2D(4, 5), 4, ModelSwitches{}, 10, 10, 10);
  }

  // Looked up at each use, so it stays right after SetUp has replaced the simulation; a reference
  // kept across SetUp would dangle.
  YbGrid& grid() { return sim->getCurrentGrid(); }
  // Writes the count directly instead of going through incKillings. A test that needs the other
  // marks of caseum, such as the bacteria's location or the healing start, sets them itself.
  void setKillings(const Pos2D& q, int n) { grid().setIndexedValue(YbGrid::N_KILLINGS, q, static_cast<double>(n)); }
  MtbGroupLocation location(const Pos2D& q) { return grid().getExtMtb(q)->getLocation(); }

  // Calls incKillings and returns the text of the error it throws, with what
  // it wrote on standard error.
  std::string failure(const Pos2D& q, std::string& stderrText)
  {
    // errorOf catches the exception, so the capture is closed again even when incKillings throws.
    testing::internal::CaptureStderr();
    const std::string what = errorOf([&] { grid().incKillings(q, sim->stepContext()); });
    stderrText = testing::internal::GetCapturedStderr();
    return what;
  }

  std::unique_ptr<YbSimulation> sim;
  // An inner compartment of the 4 by 5 grid: its block spans x 1 to 3 and y 2 to 4, so no
  // neighbour wraps around an edge.
  const Pos2D p{2, 3};
};
}  // namespace

TEST_F(CaseationTest, KillingBelowTheThreshold)
{
  setKillings(p, 5);
  // A copy, not a reference, so the baseline stays put while the grid adds nutrients.
  const Nutrients before = grid().getNutrients(p);
  TestAgent t(AgentType::Tgam, p);
  grid().setAgent(p, 0, &t);

  // Two calls take the count from 5 to 7, still below 10, and release 2 x 0.25 TAG and 2 x 2.0
  // glucose. The T cell survives because the rest are killed just when the threshold is reached.
  EXPECT_FALSE(grid().incKillings(p, sim->stepContext()));
  EXPECT_FALSE(grid().incKillings(p, sim->stepContext()));
  EXPECT_EQ(grid().getNKillings(p), 7);
  EXPECT_DOUBLE_EQ(grid().getNutrients(p)._tag, before._tag + 0.5) << "one macrophage's TAG per killing";
  EXPECT_DOUBLE_EQ(grid().getNutrients(p)._glucose, before._glucose + 4.0);
  EXPECT_FALSE(t.isDead());
  EXPECT_EQ(location(p), MTB_EXTRACELLULAR);
}

TEST_F(CaseationTest, ReachingTheThresholdKillsTheRestAndCountsThem)
{
  setKillings(p, 9);
  TestMac mac(p, 7.0);
  grid().setAgent(p, 1, &mac);

  // The call itself makes 10 and reaches the threshold; the macrophage killed as a result makes
  // 11, which is the highest count allowed.
  EXPECT_TRUE(grid().incKillings(p, sim->stepContext()));
  EXPECT_EQ(grid().getNKillings(p), 11);
  EXPECT_TRUE(mac.isDead());
  EXPECT_EQ(mac.macKillCalls, 1);
  EXPECT_EQ(mac.lastFraction, 1.0);
  EXPECT_EQ(sim->getStats().getTotCaseatKill(), 7.0) << "the macrophage's bacteria count as killed by caseation";
  EXPECT_EQ(location(p), MTB_EXTRACELLULAR_NONREP);
  EXPECT_TRUE(grid().isCaseated(p));
}

TEST_F(CaseationTest, TooManyKillingsIsFatal)
{
  setKillings(p, 9);
  TestMac mac(p, 3.0);
  TestAgent t(AgentType::Tcyt, p);
  grid().setAgent(p, 0, &mac);
  grid().setAgent(p, 1, &t);

  std::string err;
  // 9 + 1 reaches the threshold, and the two cells then killed bring the count to 12. The check
  // against the limit of 11 comes after the killing, so the exception undoes nothing.
  EXPECT_EQ(failure(p, err), "Fatal error");
  EXPECT_EQ(err, "Number of killings (12) is larger than the allowed amount (11) based on the max nr of agents per "
                 "compartment being 2.Position: (2, 3)\n");
  // What was done stays done.
  EXPECT_EQ(grid().getNKillings(p), 12);
  EXPECT_TRUE(mac.isDead());
  EXPECT_TRUE(t.isDead());
  EXPECT_EQ(sim->getStats().getTotCaseatKill(), 3.0);
}

TEST_F(CaseationTest, TooManyKillingsWithoutCaseation)
{
  // The limit is read at each call, the caseation threshold kept by the grid.
  ZereParam::getInstance()->Core_nrKillingsCaseation = 3;
  // Lowering the parameter after the grid was built separates the two values: the limit becomes 3
  // + 1 = 4, while the threshold stays 10. The fifth killing is therefore fatal in a compartment
  // that is not caseated.
  setKillings(p, 4);
  std::string err;
  EXPECT_EQ(failure(p, err), "Fatal error");
  EXPECT_EQ(err, "Number of killings (5) is larger than the allowed amount (4) based on the max nr of agents per "
                 "compartment being 2.Position: (2, 3)\n");
  EXPECT_FALSE(grid().isCaseated(p));
}

TEST_F(CaseationTest, TheVictimIsNotCountedTwice)
{
  setKillings(p, 9);
  TestAgent victim(AgentType::Tgam, p);
  TestAgent dying(AgentType::Treg, p);
  dying.nextState = testagents::DEAD;  // dies this step anyway
  grid().setAgent(p, 0, &victim);
  grid().setAgent(p, 1, &dying);

  // The overload with a victim treats that agent's death as the killing being counted, so 9
  // becomes 10 and not 11. The other agent already has death as its next state, so it is neither
  // killed again nor counted.
  EXPECT_TRUE(grid().incKillings(p, &victim, sim->stepContext()));
  EXPECT_EQ(grid().getNKillings(p), 10);
  EXPECT_TRUE(victim.isDead());
  EXPECT_EQ(victim.killCalls, 1);
  EXPECT_EQ(dying.killCalls, 0);
}

TEST_F(CaseationTest, ParticlesInCaseumAreNotKillings)
{
  sim->setDDTSDynamics(true);
  grid().setDDTSDynamics(true);
  setKillings(p, 9);
  TestAgent t(AgentType::Tgam, p), p1(AgentType::Delivery, p), p2(AgentType::Delivery, p);
  grid().setAgent(p, 0, &p1);
  grid().setAgent(p, 1, &t);
  grid().setAgent(p, 2, &p2);

  // 9 + 1 for the call + 1 for the T cell gives 11. Counting the two particles as well would give
  // 13, above the limit of 11, and the call would throw.
  EXPECT_TRUE(grid().incKillings(p, sim->stepContext()));
  EXPECT_EQ(grid().getNKillings(p), 11) << "the T cell counts, the particles do not";
  EXPECT_EQ(p1.killCalls, 1);
  EXPECT_FALSE(p1.isDead());
  EXPECT_TRUE(t.isDead());
}

TEST_F(CaseationTest, DrugsDispersedOnceDosingHasBegun)
{
  struct Case
  {
    const char* what;
    bool drugs;
    bool ddts;
    int time;
    bool disperse;
  } const cases[] = {
      {"no drugs, no particles", false, false, 500, false}, {"drugs before dosing", true, false, 99, false},
      {"drugs from dosing on", true, false, 100, true},     {"particles before dosing", false, true, 199, false},
      {"particles from dosing on", false, true, 200, true}, {"both, only drugs dosing", true, true, 150, true},
  };
  for (const Case& c : cases)
  {
    // Rebuilds the simulation so that the drug grid, killings and time of the previous case do not
    // carry over.
    SetUp();
    if (c.drugs)
      grid().getAntibioticSimulationGridList().push_back(new AntibioticSimulationGrid(Pos2D(4, 5)));
    sim->setDDTSDynamics(c.ddts);
    sim->setTime(c.time);
    setKillings(p, 9);
    TestMac mac(p);
    grid().setAgent(p, 0, &mac);
    // Fatal on failure, because lastDisperse says something just when the macrophage was killed
    // through caseation.
    ASSERT_TRUE(grid().incKillings(p, sim->stepContext())) << c.what;
    EXPECT_EQ(mac.lastDisperse, c.disperse) << c.what;
  }
}

TEST_F(CaseationTest, TrappedAtACornerByWrappedNeighbours)
{
  const Pos2D corner(0, 0);
  // On a 4 by 5 grid, x = -1 wraps to 3 and y = -1 to 4, so the corner's eight neighbours include
  // (3, 4), diagonally across both edges.
  const Pos2D neighbours[8] = {Pos2D(0, 1), Pos2D(1, 0), Pos2D(1, 1), Pos2D(0, 4),
                               Pos2D(1, 4), Pos2D(3, 0), Pos2D(3, 1), Pos2D(3, 4)};
  TestMac mac(corner, 4.0);
  TestAgent t(AgentType::Tgam, corner), dead(AgentType::Tgam, corner);
  dead.state = testagents::DEAD;
  grid().setAgent(corner, 0, &mac);
  grid().setAgent(corner, 1, &t);
  grid().setAgent(corner, 2, &dead);
  // Below the threshold of 10, so that it can be trapping alone that makes the corner count as
  // caseated later.
  setKillings(corner, 3);

  // Seven caseated neighbours: nothing happens.
  for (int i = 0; i < 7; ++i)
    setKillings(neighbours[i], 10);
  EXPECT_EQ(grid().isTrapped(corner, sim->stepContext()), 7);
  EXPECT_EQ(grid().getTrappedCaseation(corner), 0);
  EXPECT_FALSE(t.isDead());

  // The eighth, across both edges, traps it.
  grid().setIndexedValue(YbGrid::TRAPPED_CASEATION, neighbours[7], 1.0);
  // Asked before isTrapped, which also counts eight but then sets the flag and kills; the other
  // order would hide a change made by justIsTrapped. The eighth neighbour is marked by the trapped
  // flag instead of killings, so both forms of caseum count.
  EXPECT_EQ(grid().justIsTrapped(corner), 8);
  EXPECT_EQ(grid().getTrappedCaseation(corner), 0) << "justIsTrapped changes nothing";
  EXPECT_EQ(grid().isTrapped(corner, sim->stepContext()), 8);
  EXPECT_EQ(grid().getTrappedCaseation(corner), 1);
  EXPECT_TRUE(grid().isCaseated(corner));
  EXPECT_TRUE(mac.isDead());
  EXPECT_TRUE(t.isDead());
  EXPECT_EQ(dead.killCalls, 0);
  // 3 + 2: the agent that was already dead gets no kill call and adds nothing.
  EXPECT_EQ(grid().getNKillings(corner), 5) << "two live cells killed";
  EXPECT_EQ(sim->getStats().getTotCaseatKill(), 4.0);
  EXPECT_EQ(location(corner), MTB_EXTRACELLULAR) << "trapping leaves the bacteria's location";
}

TEST_F(CaseationTest, ChronicallyInfectedMacrophagesAddToTheCount)
{
  // (1, 1)'s block: (0, 0) caseated and holding two chronically infected
  // macrophages (counted once), (2, 2) one, (1, 2) one that is not chronic.
  TestMac a(Pos2D(0, 0)), b(Pos2D(0, 0)), c(Pos2D(2, 2)), d(Pos2D(1, 2));
  a.state = b.state = c.state = Mac::MAC_CINFECTED;
  d.state = Mac::MAC_INFECTED;
  grid().setAgent(Pos2D(0, 0), 0, &a);
  grid().setAgent(Pos2D(0, 0), 1, &b);
  grid().setAgent(Pos2D(2, 2), 0, &c);
  grid().setAgent(Pos2D(1, 2), 0, &d);
  setKillings(Pos2D(0, 0), 10);
  // (0, 0) adds 2, one as caseum and one for its chronically infected macrophages, (2, 2) adds 1
  // and (1, 2) nothing. The sum of 3 is short of the eight needed for trapping.
  EXPECT_EQ(grid().justIsTrapped(Pos2D(1, 1)), 3);
  EXPECT_EQ(grid().isTrapped(Pos2D(1, 1), sim->stepContext()), 3);
  EXPECT_EQ(grid().getTrappedCaseation(Pos2D(1, 1)), 0);
}

TEST_F(CaseationTest, Healing)
{
  struct Case
  {
    int killings;
    int healedKillings;
    double tag;
  } const cases[] = {{11, 5, 5 * 0.25}, {1, 0, 0.0}, {30, 15, 10 * 0.25}};
  for (const Case& c : cases)
  {
    SetUp();
    setKillings(p, c.killings);
    grid().getExtMtb(p)->setLocation(MTB_EXTRACELLULAR_NONREP);
    grid().setIndexedValue(YbGrid::TRAPPED_CASEATION, p, 1.0);
    // A value no case expects, so the later check shows that healing replaces the TAG instead of
    // adding to it.
    grid().getNutrients(p)._tag = 99.0;
    grid().setHealTime(p, 100);

    // The start is 100 and the healing time 50: at 150 the elapsed time equals it and nothing
    // happens, at 151 it exceeds it.
    grid().healCaseation(p, 150);
    EXPECT_EQ(grid().getNKillings(p), c.killings) << "not more than the healing time yet";
    EXPECT_EQ(grid().getHealingTime(p), 100);

    grid().healCaseation(p, 151);
    EXPECT_EQ(grid().getNKillings(p), c.healedKillings);
    EXPECT_EQ(grid().getHealingTime(p), 0);
    EXPECT_DOUBLE_EQ(grid().getNutrients(p)._tag, c.tag);
    EXPECT_EQ(location(p), MTB_EXTRACELLULAR);
    EXPECT_EQ(grid().getTrappedCaseation(p), 1) << "trapping is not undone";
  }

  // Without a healing start nothing heals, however long it has been.
  SetUp();
  setKillings(p, 20);
  grid().healCaseation(p, 100000);
  EXPECT_EQ(grid().getNKillings(p), 20);
}

TEST_F(CaseationTest, StressMetricAndClass)
{
  // Blood oxygen 1000 per compartment: a full block has no oxygen deficit,
  // so the metric is killings / (10 x 9) x 0.5.
  ZereParam::getInstance()->Fba_O2_bloodConcentration = 1.0 / 32.0;
  auto fillBlock = [&](double o2, int killingsAtCentre)
  {
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y)
      {
        grid().setO2(Pos2D(x, y), o2);
        setKillings(Pos2D(x, y), 0);
      }
    // Has to follow the loop, which also sets the centre to 0.
    setKillings(Pos2D(1, 1), killingsAtCentre);
  };
  struct Case
  {
    int killings;
    double metric;
    int stressClass;
  } const cases[] = {{0, 0.0, 0},  {53, 53 / 90.0 * 0.5, 0}, {54, 0.3, 1}, {125, 125 / 90.0 * 0.5, 1}, {126, 0.7, 2},
                     {180, 1.0, 2}};
  for (const Case& c : cases)
  {
    fillBlock(1000.0, c.killings);
    EXPECT_DOUBLE_EQ(grid().defineStressMetric(Pos2D(1, 1)), c.metric) << c.killings;
    EXPECT_EQ(grid().defineStressProfile(Pos2D(1, 1)), c.stressClass) << c.killings;
  }
  // Class boundaries exactly.
  fillBlock(1000.0, 54);
  // EXPECT_EQ instead of EXPECT_DOUBLE_EQ: a result a rounding step below 0.3 would pass the
  // tolerant check yet could drop to the lower class.
  EXPECT_EQ(grid().defineStressMetric(Pos2D(1, 1)), 0.3);
  fillBlock(1000.0, 126);
  EXPECT_EQ(grid().defineStressMetric(Pos2D(1, 1)), 0.7);

  // A caseated block without oxygen is fully stressed.
  fillBlock(0.0, 0);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y)
      setKillings(Pos2D(x, y), 10);
  // Nine compartments of 10 killings give 90 / 90 x 0.5 = 0.5, and the complete lack of oxygen
  // adds the other half.
  EXPECT_DOUBLE_EQ(grid().defineStressMetric(Pos2D(1, 1)), 1.0);
  EXPECT_EQ(grid().defineStressProfile(Pos2D(1, 1)), 2);

  // No blood oxygen at all: not a number, class 0.
  ZereParam::getInstance()->Fba_O2_bloodConcentration = 0.0;
  fillBlock(0.0, 0);
  EXPECT_TRUE(std::isnan(grid().defineStressMetric(Pos2D(1, 1))));
  // Comparisons of NaN with a class boundary are false, so the result has to be pinned down
  // explicitly.
  EXPECT_EQ(grid().defineStressProfile(Pos2D(1, 1)), 0);
}
