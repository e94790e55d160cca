/*
 * Checks the Tgam rules: producer flags, Fas/FasL killing, STAT1 activation of macrophages, the
 * change from active to double producer to induced regulatory cell, down-regulation and secretion.
 * Cases set up cells and macrophages, then call one rule directly or computeNextState(), which
 * runs the rules in sequence and chooses the next state; updateState() makes that choice current.
 * The order of random draws is part of what is tested: several cases replay or search draws on a
 * copy of the generator, so an added or moved draw in a rule breaks them. Table-driven cases
 * mostly rebuild the simulation for each row, which keeps the clock but loses switches set on the
 * simulation.
 */
#include "model/agent/tgam.h"

#include "tests/model/agent/tcelltestsupport.h"
#include "tests/model/agent/tgamtestsupport.h"
#include "tests/support/errorof.h"
#include "tests/support/stepswitchesfor.h"

#include <cmath>
#include <sstream>
#include <string>

using tcelltest::Draws;
using tcelltest::FakeMac;
using tcelltest::TcellTest;

TEST_F(TgamTest, ProducerFlagsDrawnInOrder)
{
  struct Case
  {
    double range;
  } const cases[] = {{0.0}, {0.1}, {0.4}};
  for (const Case& c : cases)
  {
    params().Core_Tcell_Tgam_probIFNProducerRange = c.range;
    for (int i = 0; i < 20; ++i)
    {
      // The copy predicts the constructor, so the order below is fixed: three receptor draws, the
      // IFN-gamma draw u, the probability p it is compared with, and last the TNF draw v.
      Rand r = g_Rand;
      r.getReal();
      r.getReal();
      r.getReal();  // the Agent's receptor numbers
      const double u = r.getReal();
      const double pc = params().Core_Tcell_Tgam_probIFNProducer;
      // With a range of 0.1 p lies between 0.4 and 0.6. The cell produces IFN-gamma if p is above
      // u.
      const double p = r.getReal(pc - c.range, pc + c.range);
      const double v = r.getReal();
      // A range of 0 still costs the draw but must return the centre value itself.
      if (c.range == 0.0)
      {
        EXPECT_EQ(p, pc);
      }
      Tgam t(now(), centre, Tgam::TGAM_ACTIVE, true, false);
      EXPECT_EQ(t.getIFNgProducer(), p > u);
      EXPECT_EQ(t.getTNFProducer(), params().Core_Tcell_Tgam_probTNFProducer > v);
      EXPECT_TRUE(g_Rand.getState().intWords == r.getState().intWords);
      EXPECT_EQ(g_Rand.getState().realIndex, r.getState().realIndex);
    }
  }
  // From the cognate flag: no draw.
  for (bool cognate : {false, true})
  {
    Draws draws;
    // The receptor numbers are still drawn; both producer flags then follow the cognate flag.
    draws.reals(3);
    Tgam t(now(), centre, Tgam::TGAM_ACTIVE, cognate, true);
    EXPECT_TRUE(draws.matched());
    EXPECT_EQ(t.getIFNgProducer(), cognate);
    EXPECT_EQ(t.getTNFProducer(), cognate);
  }
}

TEST_F(TgamTest, DefaultConstructionForLoading)
{
  const Tgam t;
  EXPECT_TRUE(t.isDead());
  EXPECT_EQ(t.getNextState(), Tgam::TGAM_DEAD);
  // The counters start at -1 here, whereas a cell built with a birth time and position starts its
  // signal counts at 0.
  EXPECT_EQ(t.getTransitionTime(), -1);
  EXPECT_EQ(t.getAntigenStim(), -1);
  EXPECT_EQ(t.getDownRegulated(), -1);
  EXPECT_EQ(t.getICOS(), -1);
  EXPECT_FALSE(t.getIFNgProducer());
  EXPECT_FALSE(t.getTNFProducer());
}

TEST_F(TgamTest, TextsAndUnknownState)
{
  const char* names[] = {"Active", "Down Regulated", "Active Double", "Induced Regulatory",
                         YB_ROW_IN(SIM, "Exhausted", ) "Dead"};
  const char* words[] = {"active", "down-regulated", "active-double", "induced-regulatory",
                         YB_ROW_IN(SIM, "exhausted", ) "dead"};
  Tgam* t = tgam(centre);
  for (int s = 0; s < Tgam::STATE_COUNT; ++s)
  {
    std::ostringstream os;
    os << static_cast<Tgam::State>(s);
    EXPECT_EQ(os.str(), names[s]);
    t->setState(static_cast<Tgam::State>(s));
    testing::internal::CaptureStdout();
    t->print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Tgam - 100 - " + std::string(words[s]) + "\n");
  }
  std::ostringstream none;
  // 6 lies past the last state in either edition, and writing it to a stream gives no text rather
  // than an error.
  none << static_cast<Tgam::State>(6);
  EXPECT_EQ(none.str(), "");

  // print(), computeNextState() and secrete() must each refuse an unknown state; secrete() has a
  // message of its own.
  t->setState(static_cast<Tgam::State>(7));
  t->setNextState(Tgam::TGAM_ACTIVE);
  EXPECT_EQ(errorOf([&] { t->print(); }), "Unknown Tgam state");
  EXPECT_EQ(errorOf([&] { t->computeNextState(sim->stepContext()); }), "Unknown Tgam state");
  // The state is checked before anything is secreted, so the call ends with an error.
  EXPECT_EQ(errorOf([&] { t->secrete(grid(), StepSwitches{}, 3.0); }), "Secretion Function - Invalid Tgam State");
}

// ---- Fas/FasL killing -------------------------------------------------------------

TEST_F(TgamTest, FasLigandKillsOnlyInfectedMacrophages)
{
  struct Case
  {
    Mac::State state;
    bool nextDead;
    bool killed;
  } const cases[] = {
      {Mac::MAC_RESTING, false, false}, {Mac::MAC_INFECTED, false, true}, {Mac::MAC_CINFECTED, false, true},
      {Mac::MAC_ACTIVE, false, false},  {Mac::MAC_M1, false, false},      {Mac::MAC_INFECTED, true, false},
  };
  // At probability 1 the outcome depends on the macrophage's state alone.
  params().Core_Tcell_Tgam_probApoptosisFasFasL = 1.0;
  for (const Case& c : cases)
  {
    resetSim();
    const Pos2D q(2, 4);
    FakeMac* m = mac(q, c.state, true);
    m->setIntMtbTime(7);
    // The current state stays infected, so this row shows that a dead next state is enough to
    // prevent a second death.
    if (c.nextDead)
      m->setNextState(Mac::MAC_DEAD);
    Tgam* t = tgam(centre);
    t->fasLigandKilling(sim->stepContext(), grid(), stats(), false);
    SCOPED_TRACE(int(c.state));
    EXPECT_EQ(m->apoptoses, c.killed ? 1 : 0);
    // Stays false for the dying macrophage too, because its current state is still infected.
    EXPECT_EQ(m->isDead(), c.killed);
    EXPECT_EQ(stats().getApoptosisFasFasL(), c.killed ? 1 : 0);
    EXPECT_EQ(stats().getTotFasKill(), c.killed ? m->released : 0.0);
    // The infection time of 7 moves into the statistics and the macrophage's own value returns to
    // 0, so it is counted once.
    EXPECT_EQ(stats().getTotalIntMtbTime(), c.killed ? 7 : 0);
    EXPECT_EQ(m->getIntMtbTime(), c.killed ? 0 : 7);
    EXPECT_EQ(grid().getNKillings(q), c.killed ? 1 : 0);
  }
}

TEST_F(TgamTest, FasLigandChoosesACompartmentFirst)
{
  FakeMac* resting = mac(Pos2D(2, 2), Mac::MAC_RESTING);
  FakeMac* infected = mac(Pos2D(4, 4), Mac::MAC_INFECTED, true);
  Tgam* t = tgam(centre);
  int restingPicks = 0;
  // Draws that would pick the infected macrophage are discarded, for at most ten tries, until one
  // picks the resting macrophage.
  for (int i = 0; i < 10 && restingPicks == 0; ++i)
  {
    const bool picksResting = Rand(g_Rand).getInt(0, 1) == 0;
    Draws draws;
    // One integer draw chooses between the two compartments. matched() then shows that a
    // macrophage that is not infected costs no probability draw.
    draws.integer(0, 1);
    if (!picksResting)
    {
      g_Rand.getInt(0, 1);
      continue;
    }
    ++restingPicks;
    t->fasLigandKilling(sim->stepContext(), grid(), stats(), true);
    EXPECT_TRUE(draws.matched());
  }
  // Stops the test if no try picked the resting macrophage; the checks below would otherwise pass
  // without the rule having run.
  ASSERT_EQ(restingPicks, 1);
  EXPECT_EQ(infected->apoptoses, 0);
  EXPECT_EQ(resting->apoptoses, 0);
  EXPECT_EQ(stats().getApoptosisFasFasL(), 0);
}

// A kill that caseates the cell's own compartment kills the cell too; what
// follows in its step must not bring it back.
TEST_F(TgamTest, CaseatingKillLeavesTheCellDead)
{
  params().Core_Tcell_Tgam_probApoptosisFasFasL = 1.0;
  params().TgamInd_Tcell_Tgam_rateAgDegree = 1000.0;
  params().TgamInd_Tcell_Tgam_rateICOS = 1000.0;
  params().TgamInd_Tcell_Tgam_rateTGFB = 1000.0;
  sim->setTgammatransition(true);
  for (Tgam::State s : {Tgam::TGAM_ACTIVE, Tgam::TGAM_ACTIVE_DOUBLE})
  {
    resetSim();
    // resetSim() has built a new simulation, so the switch must be set again for each state.
    sim->setTgammatransition(true);
    // Shares the compartment with the cell, so the caseation strikes the cell directly.
    mac(centre, Mac::MAC_INFECTED, true);
    Tgam* t = tgam(centre, s);
    // These counts, with the high rates above, make a transition due for the active cell. A
    // transition time of 0 at step 100 is far past the double producer's limit of 4, so that state
    // would change as well.
    t->setAntigenStim(5);
    t->setDownRegulated(5);
    t->setICOS(5);
    t->setTransitionTime(0);
    // The count becomes 2, and the kill in this step makes it 3, the caseation limit.
    setKillings(centre, params().Core_nrKillingsCaseation - 1);
    t->computeNextState(sim->stepContext());
    EXPECT_TRUE(grid().isCaseated(centre));
    EXPECT_TRUE(t->isDead()) << s;
    // The next state must be dead too; had a transition overwritten it, updateState() would revive
    // the cell.
    EXPECT_TRUE(t->isDeadNext()) << s;
    t->updateState();
    EXPECT_TRUE(t->isDead());
  }
}

// ---- IFN-gamma and STAT1 ------------------------------------------------------------

TEST_F(TgamTest, Stat1ByDistance)
{
  struct Case
  {
    Pos2D at;
    // The probability of reaching the outer ring, two compartments away. (3, 3) and (2, 4) are
    // reached even at 0, while (5, 1) needs the 1.0 and (1, 3) and (4, 5) are missed without it.
    double extend;
    bool set;
  } const cases[] = {
      {Pos2D(3, 3), 0.0, true}, {Pos2D(2, 4), 0.0, true},  {Pos2D(1, 3), 0.0, false},
      {Pos2D(5, 1), 1.0, true}, {Pos2D(4, 5), 0.0, false},
  };
  for (const Case& c : cases)
  {
    resetSim();
    params().Core_Tcell_Tgam_probIFNMooreExtend = c.extend;
    FakeMac* m = mac(c.at, Mac::MAC_RESTING);
    Tgam* t = tgam(centre);
    Draws one;
    // The draw for the reach is taken in every row, even when the macrophage is near or is not
    // reached in the end.
    one.reals(1);
    t->checkIFNStat1(now(), grid(), false);
    EXPECT_TRUE(one.matched()) << c.at;
    EXPECT_EQ(m->getStat1(), c.set) << c.at;
    EXPECT_EQ(m->getStat1Time(), c.set ? now() : -1) << c.at;
  }
}

TEST_F(TgamTest, Stat1UnderM1M2Phenotypes)
{
  params().MacPheno_Mac_stat1MaxLevel = 3;
  FakeMac* infected = mac(Pos2D(2, 3), Mac::MAC_INFECTED, true);
  // With phenotypes on, an infected macrophage gathers STAT1 in a counter, up to the maximum of 3,
  // and its flag stays off.
  infected->setStat1Counter(1);
  FakeMac* resting = mac(Pos2D(4, 3), Mac::MAC_RESTING);
  Tgam* t = tgam(centre);
  // Starting from 1, four calls would give 5 without the limit; the counter goes 2, 3 and then
  // stays at 3. The resting macrophage has its flag set and its counter left at 0.
  for (int i = 0; i < 4; ++i)
    t->checkIFNStat1(now(), grid(), true);
  EXPECT_EQ(infected->getStat1Counter(), 3);
  EXPECT_FALSE(infected->getStat1());
  EXPECT_TRUE(resting->getStat1());
  EXPECT_EQ(resting->getStat1Counter(), 0);
}

TEST_F(TgamTest, Stat1PassesOverMacrophagesItCannotReach)
{
  FakeMac* chronic = mac(Pos2D(2, 3), Mac::MAC_CINFECTED, true);
  FakeMac* activeMac = mac(Pos2D(4, 3), Mac::MAC_ACTIVE);
  FakeMac* deactivated = mac(Pos2D(3, 2), Mac::MAC_RESTING);
  // Deactivated ten steps before the current time of 100; any value other than -1 marks it as
  // deactivated.
  deactivated->setDeactivated(90);
  FakeMac* dying = mac(Pos2D(3, 4), Mac::MAC_RESTING);
  dying->setNextState(Mac::MAC_DEAD);
  Tgam* t = tgam(centre);
  // No draws are added, so matched() requires that the rule leaves the generator untouched when it
  // finds no macrophage to act on.
  Draws none;
  t->checkIFNStat1(now(), grid(), false);
  EXPECT_TRUE(none.matched());
  for (FakeMac* m : {chronic, activeMac, deactivated, dying})
  {
    EXPECT_FALSE(m->getStat1());
    EXPECT_EQ(m->getStat1Time(), -1);
  }

  // A state outside the enum must raise an error rather than be passed over like the four above.
  chronic->setState(static_cast<Mac::State>(9));
  EXPECT_EQ(errorOf([&] { t->checkIFNStat1(now(), grid(), false); }),
            "Tgam - Invalid Macrophage State - IFN/STAT1 Activation");
}

TEST_F(TgamTest, ActiveStepCountsIFNProducers)
{
  Tgam* t = tgam(centre);
  t->setTNFProducer(true);
  t->computeNextState(sim->stepContext());
  EXPECT_EQ(t->getNextState(), Tgam::TGAM_ACTIVE);
  EXPECT_EQ(stats().getIFNProducingTgam(), 1);
  EXPECT_EQ(stats().getTNFProducingTgam(), 1);
  // The IFN-gamma flag is cleared but the TNF flag stays on, so the down-regulated state alone
  // must keep the TNF count at 1.
  t->setIFNgProducer(false);
  t->setState(Tgam::TGAM_DOWN_REGULATED);
  // Starts the down-regulated period now, so recovery is not yet due in the call below.
  t->setDeactivationTime(now());
  t->computeNextState(sim->stepContext());
  EXPECT_EQ(stats().getIFNProducingTgam(), 1);
  EXPECT_EQ(stats().getTNFProducingTgam(), 1) << "a down-regulated producer is not counted";
}

// ---- Transitions ------------------------------------------------------------------

TEST_F(TgamTest, TransitionProbabilityFromTheThreeSignals)
{
  // At these rates a signal that is present counts in full, so the probability is the share of the
  // three signals present: one gives 1/3 and all three give 1.
  params().TgamInd_Tcell_Tgam_rateAgDegree = 1000.0;
  params().TgamInd_Tcell_Tgam_rateTGFB = 1000.0;
  params().TgamInd_Tcell_Tgam_rateICOS = 1000.0;
  struct Case
  {
    // A single antigen stimulation gives 0; the second one is the first to count.
    int antigen, down, icos;
    double p;
  } const cases[] = {
      {1, 0, 0, 0.0}, {2, 0, 0, 1.0 / 3.0}, {0, 1, 0, 1.0 / 3.0}, {0, 0, 1, 1.0 / 3.0}, {2, 1, 1, 1.0},
  };
  Tgam* t = tgam(centre);
  for (const Case& c : cases)
  {
    for (int i = 0; i < 10; ++i)
    {
      t->setAntigenStim(c.antigen);
      t->setDownRegulated(c.down);
      t->setICOS(c.icos);
      // Reads the next draw from a copy, leaving the generator for the call, which must compare
      // its probability with this same number.
      const double u = Rand(g_Rand).getReal();
      EXPECT_EQ(t->checkTgamTransition(grid()), c.p > u) << c.antigen << c.down << c.icos;
    }
  }
}

TEST_F(TgamTest, AntigenStimulationAndICOS)
{
  struct Case
  {
    Mac::State state;
    // Stimulation needs an exposed macrophage that is infected or active, or resting with NF-kB or
    // STAT1 on. ICOS follows STAT3 separately, so an exposed resting macrophage with STAT3 alone
    // adds to ICOS but gives no antigen.
    bool nfkb, stat1, stat3, exposed;
    int antigen, icos;
  } const cases[] = {
      {Mac::MAC_INFECTED, false, false, false, true, 1, 0}, {Mac::MAC_ACTIVE, false, false, true, true, 1, 1},
      {Mac::MAC_RESTING, false, false, true, true, 0, 1},   {Mac::MAC_RESTING, true, false, false, true, 1, 0},
      {Mac::MAC_RESTING, false, true, false, true, 1, 0},   {Mac::MAC_INFECTED, false, false, false, false, 0, 0},
      {Mac::MAC_M1, false, false, false, true, 0, 0},
  };
  for (const Case& c : cases)
  {
    resetSim();
    FakeMac* m = mac(Pos2D(2, 3), c.state, c.exposed);
    m->setNFkB(c.nfkb);
    m->setStat1(c.stat1);
    m->setStat3(c.stat3);
    Tgam* t = tgam(centre);
    Draws one;
    // One draw is taken in every row, including those where neither count rises.
    one.reals(1);
    t->checkMacTgamInduced(grid());
    EXPECT_TRUE(one.matched());
    EXPECT_EQ(t->getAntigenStim(), c.antigen) << int(c.state);
    EXPECT_EQ(t->getICOS(), c.icos) << int(c.state);
  }
}

TEST_F(TgamTest, LifeCycleOfTheDoubleProducer)
{
  params().TgamInd_Tcell_Tgam_rateICOS = 1000.0;
  sim->setTgammatransition(true);
  Tgam* t = tgam(centre);
  // ICOS is the one signal present, since the other two counts are 0, which gives the probability
  // of 1/3.
  t->setICOS(1000);
  // Transition probability 1/3: find a seed where it happens.
  while (!(1.0 / 3.0 >
           []
           {
    // Plays the step ahead on a copy: the third draw decides the transition. The outer loop moves
    // the real generator on by one draw until that third draw falls below 1/3. A new draw in
    // computeNextState() before the transition would make this search look at the wrong number.
    Rand r = g_Rand;
    r.getReal();         // TNF
    r.getReal();         // Fas/FasL; IFN-gamma and stimulation find nobody
    return r.getReal();  // the transition
  }()))
    g_Rand.getReal();
  t->computeNextState(sim->stepContext());
  ASSERT_EQ(t->getNextState(), Tgam::TGAM_ACTIVE_DOUBLE);
  EXPECT_EQ(t->getTransitionTime(), now());
  // Needed before the next calls, because computeNextState() works from the current state.
  t->updateState();

  const int maxDouble = params().TgamInd_Tcell_Tgam_maxTimeDouble;
  // The transition came at step 100 and the limit is 4, so the cell is still a double producer at
  // 103 and becomes induced regulatory at 104.
  sim->setTime(now() + maxDouble - 1);
  t->computeNextState(sim->stepContext());
  EXPECT_EQ(t->getNextState(), Tgam::TGAM_ACTIVE_DOUBLE);
  sim->setTime(now() + 1);
  t->computeNextState(sim->stepContext());
  EXPECT_EQ(t->getNextState(), Tgam::TGAM_INDUCED_REG);
  t->updateState();
  // The induced regulatory state does not end by itself: a further step keeps it.
  t->computeNextState(sim->stepContext());
  EXPECT_EQ(t->getNextState(), Tgam::TGAM_INDUCED_REG);
}

TEST_F(TgamTest, DownRegulationAndRecovery)
{
  struct Case
  {
    Tgam::State state;
    bool cognate;
    // Active cells and double producers react if they are cognate; the other states and the
    // non-cognate cell are left as they were.
    bool reacts;
  } const cases[] = {{Tgam::TGAM_ACTIVE, true, true},       {Tgam::TGAM_ACTIVE_DOUBLE, true, true},
                     {Tgam::TGAM_INDUCED_REG, true, false}, {Tgam::TGAM_DOWN_REGULATED, true, false},
                     {Tgam::TGAM_ACTIVE, false, false},     YB_ROW_IN(SIM, {Tgam::TGAM_EXHAUSTED, true, false})};
  for (const Case& c : cases)
  {
    resetSim();
    Tgam* t = tgam(centre, c.state, c.cognate);
    // An arbitrary mark, checked at the end to show that down-regulation and recovery leave the
    // transition time alone.
    t->setTransitionTime(42);
    t->deactivate(now(), stats());
    SCOPED_TRACE(int(c.state));
    // The row that starts down-regulated stays so without reacting, hence the second condition.
    EXPECT_EQ(t->getState() == Tgam::TGAM_DOWN_REGULATED, c.reacts || c.state == Tgam::TGAM_DOWN_REGULATED);
    EXPECT_EQ(t->getNextState() == Tgam::TGAM_DOWN_REGULATED, c.reacts || c.state == Tgam::TGAM_DOWN_REGULATED);
    EXPECT_EQ(t->getDeactivationTime(), c.reacts ? now() : -1);
    EXPECT_EQ(t->getDownRegulated(), c.reacts ? 1 : 0);
    // The event is counted under the state the cell had before it was deactivated.
    EXPECT_EQ(stats().getTgamDeactivation(c.state), c.reacts ? 1 : 0);
    if (!c.reacts)
      continue;
    const int start = now();
    // Runs over steps 100 to 103: the cell stays down-regulated for three calls and recovers in
    // the fourth. A former double producer also comes back as plain active.
    for (int dt = 0; dt <= params().Core_Tcell_Tgam_maxTimeReg; ++dt)
    {
      sim->setTime(start + dt);
      t->computeNextState(sim->stepContext());
      const bool back = dt >= params().Core_Tcell_Tgam_maxTimeReg;
      EXPECT_EQ(t->getNextState(), back ? Tgam::TGAM_ACTIVE : Tgam::TGAM_DOWN_REGULATED) << dt;
    }
    EXPECT_EQ(t->getDeactivationTime(), -1);
    EXPECT_EQ(t->getTransitionTime(), 42);
    // The loop left the clock at 103 and resetSim() would keep it, so it is set back.
    sim->setTime(100);
  }
}

// ---- Secretion --------------------------------------------------------------------

TEST_F(TgamTest, SecretionByState)
{
  // The induced regulatory cell secretes IL-10 with the Treg parameter, which the fixture sets to
  // 0. With 6.0 and a step of 3 it adds 18, and the double producer half of that, 9.
  params().Core_Tcell_Treg_dIL10 = 6.0;
  const double dt = 3.0;
  const double dTNF = params().Core_Tcell_Tgam_dTNF;
  const double KEEP = -1.0;  // the call leaves that rate alone
  struct Case
  {
    Tgam::State state;
    bool producer;
    bool downRegulated;          // deactivationTime set
    double il10, tnf;            // added to the compartment
    double il10Scale, tnfScale;  // of the IL-10 and TNF synthesis rates
  } const cases[] = {{Tgam::TGAM_ACTIVE, true, false, 0.0, dTNF * dt, 0.0, 1.0},
                     {Tgam::TGAM_ACTIVE, false, false, 0.0, 0.0, 0.0, KEEP},
                     {Tgam::TGAM_ACTIVE_DOUBLE, true, false, 0.5 * 6.0 * dt, dTNF * dt, 0.5, 1.0},
                     {Tgam::TGAM_INDUCED_REG, false, false, 6.0 * dt, 0.0, 1.0, KEEP},
                     {Tgam::TGAM_DOWN_REGULATED, true, true, 0.0, 0.0, 0.0, 0.0},
                     {Tgam::TGAM_DOWN_REGULATED, true, false, 0.0, 0.0, 0.0, 0.0},
                     {Tgam::TGAM_ACTIVE, true, true, 0.0, 0.0, 0.0, 0.0},
                     {Tgam::TGAM_DEAD, true, false, 0.0, 0.0, KEEP, KEEP},
                     YB_ROW_IN(SIM, {Tgam::TGAM_EXHAUSTED, true, false, 0.0, 0.0, KEEP, KEEP})};
  const Params& p = params();
  for (const Case& c : cases)
  {
    resetSim();
    Tgam* t = tgam(centre, Tgam::TGAM_INDUCED_REG);
    // Rates of a full secretion first, so that a rate the call leaves alone shows.
    t->setTNFProducer(true);
    // A step of length 0 sets both groups of synthesis rates to their full values but adds nothing
    // to the compartment.
    t->secrete(grid(), StepSwitches{}, 0.0);
    t->setState(c.state);
    t->setTNFProducer(c.producer);
    // The table covers the state and the time separately, because either one alone must stop the
    // secretion: a down-regulated state without a time, and an active state with one.
    t->setDeactivationTime(c.downRegulated ? now() : -1);
    t->secrete(grid(), StepSwitches{}, dt);
    SCOPED_TRACE(testing::Message() << int(c.state) << (c.producer ? " producer" : "")
                                    << (c.downRegulated ? " down-regulated" : ""));
    EXPECT_DOUBLE_EQ(grid().getIl10(centre), c.il10);
    // IL-10 comes first, so it already damps the TNF (link alpha 0, beta 1).
    const double damping = c.il10 > 0 ? 1 / (std::exp(std::log10(c.il10)) + 1) : 1.0;
    // For the double producer IL-10 is 9, so the damping is 1 / (exp(0.954) + 1), about 0.278, and
    // TNF falls from 6 to about 1.67. Without IL-10 the factor is 1, which also avoids the
    // logarithm of 0.
    EXPECT_DOUBLE_EQ(grid().getTNF(centre), c.tnf * damping);
    // A rate that the call leaves alone still has the full value from the first call, hence the
    // scale of 1.
    const double il10Scale = c.il10Scale == KEEP ? 1.0 : c.il10Scale;
    const double tnfScale = c.tnfScale == KEEP ? 1.0 : c.tnfScale;
    EXPECT_DOUBLE_EQ(t->getKISynth(), il10Scale * p.Molecular_IL10_Tcell_IkSynthTcell);
    EXPECT_DOUBLE_EQ(t->getKSynth(), tnfScale * p.Molecular_TNF_Tcell_kSynthTcell);
    EXPECT_DOUBLE_EQ(t->getKmRNA(), tnfScale * p.Molecular_TNF_Tcell_kRNATcell);
  }
}
