/*
 * Checks the Tcyt rules: construction, texts, killing, down-regulation, counting and secretion.
 * Most cases place a cell at the centre, with macrophages nearby where killing is tested, call one
 * rule directly or a whole computeNextState(), and compare states, statistics and grid values with
 * a table. Where chance matters, the test replays the draws on a copy of the generator, or moves
 * the generator on until the wanted draw comes next. Table-driven cases rebuild the simulation for
 * each row, so counts start afresh while the clock carries over.
 */
#include "model/agent/tcyt.h"

#include "tests/model/agent/tcelltestsupport.h"
#include "tests/support/errorof.h"
#include "tests/support/stepswitchesfor.h"

#include <sstream>
#include <string>

using tcelltest::Draws;
using tcelltest::FakeMac;
using tcelltest::TcellTest;

// An alias rather than a subclass: the simulator's own Tcyt cases share it.
using TcytTest = TcellTest;

TEST_F(TcytTest, ProducerFlag)
{
  for (int i = 0; i < 20; ++i)
  {
    // The copy is taken before construction and predicts it: three receptor draws, then a fourth
    // that makes the cell a TNF producer when it is below the probability, here 0.5.
    Rand r = g_Rand;
    r.getReal();
    r.getReal();
    r.getReal();  // the Agent's receptor numbers
    const double u = r.getReal();
    Tcyt t(now(), centre, Tcyt::TCYT_ACTIVE, false, false);
    EXPECT_EQ(t.getTNFProducer(), params().Core_Tcell_Tcyt_probTNFProducer > u);
    // Comparing the engine's words and its position shows that construction took exactly these
    // four draws.
    EXPECT_TRUE(g_Rand.getState().intWords == r.getState().intWords);
    EXPECT_EQ(g_Rand.getState().realIndex, r.getState().realIndex);
  }
  for (bool cognate : {false, true})
  {
    Draws draws;
    // With the last argument true the producer draw is dropped, leaving the three receptor draws.
    draws.reals(3);
    Tcyt t(now(), centre, Tcyt::TCYT_DOWN_REGULATED, cognate, true);
    EXPECT_TRUE(draws.matched());
    EXPECT_EQ(t.getTNFProducer(), cognate);
    EXPECT_EQ(t.getState(), Tcyt::TCYT_DOWN_REGULATED);
    EXPECT_EQ(t.getNextState(), Tcyt::TCYT_DOWN_REGULATED);
  }
  const Tcyt loaded;
  EXPECT_TRUE(loaded.isDead());
  EXPECT_FALSE(loaded.getTNFProducer());
}

TEST_F(TcytTest, TextsAndUnknownState)
{
  // Both arrays are indexed by the state's number, so their order must follow the enum, with the
  // exhausted entry present just where the edition has that state.
  const char* names[] = {"Active", "Down Regulated", YB_ROW_IN(SIM, "Exhausted", ) "Dead"};
  const char* words[] = {"active", "down-regulated", YB_ROW_IN(SIM, "exhausted", ) "dead"};
  Tcyt* t = tcyt(centre);
  for (int s = 0; s < Tcyt::STATE_COUNT; ++s)
  {
    std::ostringstream os;
    os << static_cast<Tcyt::State>(s);
    EXPECT_EQ(os.str(), names[s]);
    t->setState(static_cast<Tcyt::State>(s));
    testing::internal::CaptureStdout();
    t->print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Tcyt - 100 - " + std::string(words[s]) + "\n");
  }
  // 4 lies past the last state in either edition, whose states end at 2 or 3.
  t->setState(static_cast<Tcyt::State>(4));
  t->setNextState(Tcyt::TCYT_ACTIVE);
  EXPECT_EQ(errorOf([&] { t->print(); }), "Unknown Tcyt state");
  EXPECT_EQ(errorOf([&] { t->computeNextState(sim->stepContext()); }), "Unknown Tcyt state");
}

// ---- Killing -----------------------------------------------------------------

TEST_F(TcytTest, KillingByMacrophageState)
{
  enum Kind
  {
    NONE,
    CLEAN,
    PARTIAL
  };
  struct Case
  {
    Mac::State state;
    double probClean;
    Kind kill;
    // With a single candidate the compartment choice does not advance the engine. An infected
    // macrophage then dies cleanly without a draw, even at probability 0; a chronically infected
    // one takes one draw to decide between a clean and a partial kill.
    int reals;  // after the compartment choice
  } const cases[] = {
      {Mac::MAC_INFECTED, 0.0, CLEAN, 0}, {Mac::MAC_CINFECTED, 1.0, CLEAN, 1}, {Mac::MAC_CINFECTED, 0.0, PARTIAL, 1},
      {Mac::MAC_RESTING, 1.0, NONE, 0},   {Mac::MAC_ACTIVE, 1.0, NONE, 0},     {Mac::MAC_M2, 1.0, NONE, 0},
  };
  for (const Case& c : cases)
  {
    resetSim();
    params().Core_Tcell_Tcyt_probKillMacCleanly = c.probClean;
    const Pos2D q(4, 2);
    FakeMac* m = mac(q, c.state, true);
    // A kill must move this time into the statistics and set the macrophage's own value back to 0.
    m->setIntMtbTime(5);
    Tcyt* t = tcyt(centre);
    Draws draws;
    draws.reals(c.reals);
    t->ctlKilling(sim->stepContext(), grid(), stats(), true);
    SCOPED_TRACE(int(c.state));
    EXPECT_TRUE(draws.matched());
    EXPECT_EQ(m->cleanKills, c.kill == CLEAN ? 1 : 0);
    EXPECT_EQ(m->fractionKills, c.kill == PARTIAL ? 1 : 0);
    if (c.kill == PARTIAL)
    {
      EXPECT_EQ(m->lastFraction, 0.5);
      EXPECT_TRUE(m->lastDrugsActive);
    }
    // A clean kill adds the 3.0 bacteria inside, a partial one the 2.0 set free.
    EXPECT_EQ(stats().getTotCytoKill(), c.kill == CLEAN ? m->inside : c.kill == PARTIAL ? m->released : 0.0);
    EXPECT_EQ(stats().getKillCytotoxic(), c.kill == NONE ? 0 : 1);
    EXPECT_EQ(stats().getTotalIntMtbTime(), c.kill == NONE ? 0 : 5);
    EXPECT_EQ(m->getIntMtbTime(), c.kill == NONE ? 5 : 0);
    EXPECT_EQ(grid().getNKillings(q), c.kill == NONE ? 0 : 1);
    // The kill counts against the cell: dead for the rest of the step.
    EXPECT_EQ(t->isDead(), c.kill != NONE);
    // The kill changes just the current state. The next state stays active, so updateState()
    // brings the cell back for the following step.
    EXPECT_EQ(t->getNextState(), Tcyt::TCYT_ACTIVE);
    t->updateState();
    EXPECT_EQ(t->getState(), Tcyt::TCYT_ACTIVE);
  }
}

TEST_F(TcytTest, ChosenRestingMacrophageSavesTheInfectedOne)
{
  mac(Pos2D(2, 2), Mac::MAC_RESTING);
  FakeMac* infected = mac(Pos2D(4, 4), Mac::MAC_INFECTED, true);
  Tcyt* t = tcyt(centre);
  // Looks at the next draw on a copy and discards real draws until it is 0, which picks the
  // resting macrophage at (2, 2). The choice is made before the state is looked at, so the
  // infected one is spared.
  while (Rand(g_Rand).getInt(0, 1) != 0)
    g_Rand.getInt(0, 1);
  t->ctlKilling(sim->stepContext(), grid(), stats(), false);
  EXPECT_EQ(infected->cleanKills, 0);
  EXPECT_EQ(stats().getKillCytotoxic(), 0);
  EXPECT_FALSE(t->isDead());

  infected->setNextState(Mac::MAC_DEAD);
  infected->setState(Mac::MAC_INFECTED);
  // With the resting macrophage gone the infected one is the sole candidate, so its dead next
  // state must be what prevents the kill.
  grid().removeAgent(grid().getMac(Pos2D(2, 2)));
  t->ctlKilling(sim->stepContext(), grid(), stats(), false);
  EXPECT_EQ(infected->cleanKills, 0) << "already dying";
}

// A kill that caseates the macrophage's compartment leaves the cell dead;
// bound TGF-beta must not bring it back as down-regulated.
TEST_F(TcytTest, CaseatingKillLeavesTheCellDead)
{
  params().Core_Tcell_Tcyt_probKillMac = 1.0;
  mac(Pos2D(3, 4), Mac::MAC_INFECTED, true);
  Tcyt* t = tcyt(centre);
#if !YB_LEGACY
  sim->setTgfbrDynamics(TGFB_COARSE);
  // Twice the threshold, 10 against 5, so down-regulation would be due if the cell were still
  // alive.
  t->setCumulativeBoundTGFB(params().Core_Tcell_Tcyt_tgfbDownRegThreshold * 2);
#endif
  // Scheduling would take no draw here, but the TGF-beta test of the division does.
  setKillings(Pos2D(3, 4), params().Core_nrKillingsCaseation - 1);
  // The kill raises the count from 2 to 3 and caseates (3, 4). The cell stands beside that
  // compartment, yet must end dead in its next state as well, unlike after an ordinary kill.
  t->computeNextState(sim->stepContext());
  EXPECT_TRUE(grid().isCaseated(Pos2D(3, 4)));
  EXPECT_TRUE(t->isDead());
  EXPECT_TRUE(t->isDeadNext());
  // Still unset, which shows that the down-regulation path was not taken.
  EXPECT_EQ(t->getDeactivationTime(), -1);
  t->updateState();
  EXPECT_TRUE(t->isDead());
}

// ---- Down-regulation ------------------------------------------------------------

TEST_F(TcytTest, RegulatoryDownRegulationAndRecovery)
{
  struct Case
  {
    Tcyt::State state;
    bool cognate;
    // Only an active, cognate cell reacts to deactivate().
    bool reacts;
  } const cases[] = {{Tcyt::TCYT_ACTIVE, true, true},
                     {Tcyt::TCYT_ACTIVE, false, false},
                     {Tcyt::TCYT_DOWN_REGULATED, true, false},
                     YB_ROW_IN(SIM, {Tcyt::TCYT_EXHAUSTED, true, false})};
  for (const Case& c : cases)
  {
    resetSim();
    Tcyt* t = tcyt(centre, c.state, c.cognate);
    t->deactivate(now(), stats());
    SCOPED_TRACE(int(c.state));
    EXPECT_EQ(stats().getTcytDeactivation(Tcyt::TCYT_ACTIVE), c.reacts ? 1 : 0);
    EXPECT_EQ(t->getDeactivationTime(), c.reacts ? now() : -1);
    if (!c.reacts)
    {
      EXPECT_EQ(t->getState(), c.state);
      continue;
    }
    EXPECT_EQ(t->getState(), Tcyt::TCYT_DOWN_REGULATED);
    EXPECT_EQ(t->getNextState(), Tcyt::TCYT_DOWN_REGULATED);
    const int start = now();
    const int back = params().Core_Tcell_Tcyt_maxTimeReg;
    // Deactivated at 100 with a limit of 3, the cell is still down-regulated at 102 and recovers
    // at 103. No updateState() runs in between, so both calls start from the down-regulated state.
    sim->setTime(start + back - 1);
    t->computeNextState(sim->stepContext());
    EXPECT_EQ(t->getNextState(), Tcyt::TCYT_DOWN_REGULATED);
    sim->setTime(start + back);
    t->computeNextState(sim->stepContext());
    EXPECT_EQ(t->getNextState(), Tcyt::TCYT_ACTIVE);
    EXPECT_EQ(t->getDeactivationTime(), -1);
    // resetSim() carries the clock over, so it is put back for the next row.
    sim->setTime(start);
  }
}

TEST_F(TcytTest, TNFProducersCounted)
{
  Tcyt* down = tcyt(centre, Tcyt::TCYT_DOWN_REGULATED);
  // Keeps the cell within its down-regulated period, as the clock does not move in this test.
  down->setDeactivationTime(now());
  // The counted producer: exhausted where the edition has the state.
  Tcyt* tired = tcyt(centre, YB_EDITION_TOKEN(Tcyt::TCYT_EXHAUSTED, Tcyt::TCYT_ACTIVE));
  Tcyt* quiet = tcyt(Pos2D(0, 0));
  quiet->setTNFProducer(false);
  // Of the three cells just one counts: the first is down-regulated and the last is no producer.
  // The statistic adds up over the passes, giving 1 and then 2.
  for (int step = 1; step <= 2; ++step)
  {
    for (Tcyt* t : {down, tired, quiet})
      t->computeNextState(sim->stepContext());
    EXPECT_EQ(stats().getTNFProducingTcyt(), step);
  }
}

// ---- Secretion --------------------------------------------------------------------

TEST_F(TcytTest, SecretionOfProducers)
{
  const double dt = 3.0;
  const Params& p = params();
  struct Case
  {
    // A producer secretes a tenth of the full amount: 0.1 * 4.0 * 3.0 = 1.2 over the step.
    Tcyt::State state;
    bool producer;
    bool downRegulated;
    double tnf;
    double tnfScale;  // of the TNF synthesis rates; -1: as constructed
  } const cases[] = {{Tcyt::TCYT_ACTIVE, true, false, 0.1 * p.Core_Tcell_Tcyt_dTNF * dt, 0.1},
                     {Tcyt::TCYT_ACTIVE, false, false, 0.0, -1.0},
                     {Tcyt::TCYT_DOWN_REGULATED, true, true, 0.0, 0.0},
                     YB_ROW_IN(SIM, {Tcyt::TCYT_EXHAUSTED, true, false, 0.1 * p.Core_Tcell_Tcyt_dTNF * dt, 0.1})};
  for (const Case& c : cases)
  {
    resetSim();
    Tcyt* t = tcyt(centre, c.state);
    t->setTNFProducer(c.producer);
    t->setDeactivationTime(c.downRegulated ? now() : -1);
    t->secrete(grid(), StepSwitches{}, dt);
    SCOPED_TRACE(int(c.state));
    EXPECT_DOUBLE_EQ(grid().getTNF(centre), c.tnf);
    // No IL-10 appears although its parameter is 5.0.
    EXPECT_EQ(grid().getIl10(centre), 0.0);
    EXPECT_EQ(t->getKISynth(), 0.0);
    if (c.tnfScale < 0)
    {
      // A cell that is no producer keeps the rates it was constructed with: a tenth of the
      // synthesis rate and no mRNA rate.
      EXPECT_DOUBLE_EQ(t->getKSynth(), p.Molecular_TNF_Tcell_kSynthTcell / 10);
      EXPECT_EQ(t->getKmRNA(), 0.0);
    }
    else
    {
      EXPECT_DOUBLE_EQ(t->getKSynth(), c.tnfScale * p.Molecular_TNF_Tcell_kSynthTcell);
      EXPECT_DOUBLE_EQ(t->getKmRNA(), c.tnfScale * p.Molecular_TNF_Tcell_kRNATcell);
    }
  }
  // Binding TGF-beta: the simulator's own tests.
}
