/*
 * Calls the NF-kB, STAT3 and deactivation steps of one macrophage directly, at step numbers the
 * tests choose, and reads back the switches, counters and times they leave. The cell stores when
 * it was last stimulated, so the calls within a test build on each other and must run in rising
 * time order. The signalling tests also check how far g_Rand advances, since a missing or extra
 * draw would shift later random results.
 */
#include "model/agent/mac.h"

#include "model/core/rand.h"
#include "tests/model/agent/macsignallingtestsupport.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/model/agent/testagents.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <memory>

using mactest::FakeGroup;
using mactest::MacProbe;
using testagents::TestAgent;

TEST_F(MacSignallingTest, NFkBSwitchStaysOnForItsActivationTime)
{
  ext->count[0] = 6.0;  // above Core.Mac.nrExtMtbNFkB = 5
  nfkb(100, false);
  EXPECT_TRUE(m->NFkB);
  EXPECT_EQ(m->nfkbTime, 100);
  ext->count[0] = 0.0;
  // The period is 10 steps counted from the stimulation: 100 + 10 >= 110 keeps the switch on, and
  // 111 is the first step past it.
  for (int t = 101; t <= 110; ++t)
  {
    nfkb(t, false);
    EXPECT_TRUE(m->NFkB) << "step " << t;
  }
  nfkb(111, false);
  EXPECT_FALSE(m->NFkB);
  EXPECT_EQ(m->nfkbTime, -1);
  EXPECT_EQ(stats().getMacNFkBTNF(Mac::MAC_RESTING), 0) << "bacteria, not TNF, stimulated it";
}

TEST_F(MacSignallingTest, BacteriaAtTheThresholdDoNotStimulate)
{
  ext->count[0] = 3.0;
  extGroup(Pos2D(1, 1), 2.0);  // 5 in the block, exactly Core.Mac.nrExtMtbNFkB
  nfkb(100, false);
  EXPECT_FALSE(m->NFkB);
  EXPECT_EQ(m->nfkbTime, -1);

  m->state = Mac::MAC_ACTIVE;  // active and chronically infected cells are always on
  nfkb(101, false);
  EXPECT_TRUE(m->NFkB);
  EXPECT_EQ(m->nfkbTime, 101);
}

TEST_F(MacSignallingTest, CounterFormQueuesStimulations)
{
  ext->count[0] = 6.0;
  // Each of the three calls stimulates, but the level stops at 2 while the time still moves on to
  // 2. Levels then lapse one at a time, each restarting the period: 2 + 10 < 13 drops one, 13 + 10
  // < 24 the next, and 24 + 10 < 35 finally clears the time.
  for (int t = 0; t < 3; ++t)
    nfkb(t, true);
  EXPECT_EQ(m->nfkbCounter, 2) << "capped at MacPheno.Mac.nfkbMaxLevel";
  EXPECT_EQ(m->nfkbTime, 2);
  EXPECT_FALSE(m->NFkB) << "the counter form leaves the switch alone";
  ext->count[0] = 0.0;
  nfkb(12, true);
  EXPECT_EQ(m->nfkbCounter, 2) << "the period of the last one still runs";
  nfkb(13, true);
  EXPECT_EQ(m->nfkbCounter, 1);
  EXPECT_EQ(m->nfkbTime, 13);
  nfkb(24, true);
  EXPECT_EQ(m->nfkbCounter, 0);
  EXPECT_EQ(m->nfkbTime, 24);
  nfkb(35, true);
  EXPECT_EQ(m->nfkbCounter, 0);
  EXPECT_EQ(m->nfkbTime, -1);
}

TEST_F(MacSignallingTest, Stat3TakesOneDrawAndLapses)
{
  m->stat3Time = 90;
  m->stat3 = true;
  Rand expected = g_Rand;
  expected.getReal();
  m->doSTAT3(grid(), 100, false, false);
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_TRUE(m->stat3) << "90 + 10 >= 100";
  m->doSTAT3(grid(), 101, false, false);
  EXPECT_FALSE(m->stat3);
  EXPECT_EQ(m->stat3Time, -1);
}

TEST_F(MacSignallingTest, DeactivationByStateAndNextState)
{
  struct Case
  {
    Mac::State state, next;
    double bacteria;
    bool deactivated;
    Mac::State expectedNext;
    bool nfkbCleared;
    bool counted;
  };
  const Mac::State R = Mac::MAC_RESTING, I = Mac::MAC_INFECTED, C = Mac::MAC_CINFECTED, A = Mac::MAC_ACTIVE,
                   M0 = Mac::MAC_M0, M1 = Mac::MAC_M1, M2 = Mac::MAC_M2, D = Mac::MAC_DEAD;
  // Bacteria decide where a cancelled activation lands: resting to active goes back to resting
  // with 0.0 but becomes infected with 0.5. M1 and M2 fall back to M0. A step from infected to
  // chronically infected still resets STAT1 but keeps NF-kB, which is why nfkbCleared and counted
  // are separate columns.
  const Case cases[] = {
      {R, I, 0.5, false, I, true, true},   {A, I, 0.5, false, I, true, true},    {M2, I, 0.5, false, I, true, true},
      {R, A, 0.0, true, R, true, true},    {R, A, 0.5, true, I, true, true},     {A, A, 0.0, true, R, true, true},
      {M1, M1, 0.0, true, M0, true, true}, {M2, R, 0.0, true, M0, true, true},   {I, I, 1.0, false, I, true, true},
      {I, A, 1.0, false, I, true, true},   {I, R, 0.0, true, R, true, true},     {I, M1, 0.0, true, M1, true, true},
      {I, C, 12.0, false, C, false, true}, {C, C, 12.0, false, C, false, false}, {R, D, 0.0, false, D, false, false},
  };
  for (const Case& c : cases)
  {
    std::unique_ptr<MacProbe> x = mac(Pos2D(1, 1));
    x->setGroup(new FakeGroup(c.bacteria));
    x->state = c.state;
    x->nextState = c.next;
    // Start values differ from the reset ones (counter 2 against 0, time 3 against -1, genes 1.5
    // against 1.0), so a field left alone cannot pass for one that was reset.
    x->NFkB = x->stat1 = x->stat3 = true;
    x->nfkbCounter = x->stat1Counter = x->stat3Counter = 2;
    x->nfkbTime = x->stat1Time = x->stat3Time = 3;
    x->stat1Genes = x->stat3Genes = x->nfkbGenes = 1.5;
    x->deathTime = 50;
    Stats s = editionbuild::stats(10, false, false, 0, 0);
    x->deactivate(20, s);

    const std::string what = std::string(Mac::_macStrings[c.state]) + " -> " + Mac::_macStrings[c.next];
    EXPECT_EQ(x->nextState, c.expectedNext) << what;
    EXPECT_EQ(x->getDeactivationTime(), c.deactivated ? 20 : -1) << what;
    EXPECT_EQ(x->deathTime, c.deactivated ? 1000 : 50) << what << ": birth + Core.Mac.maxAge";
    EXPECT_EQ(s.getMacDeactivation(c.state), c.counted ? 1 : 0) << what;
    const bool reset = c.counted;
    EXPECT_EQ(x->stat1, !reset) << what;
    EXPECT_EQ(x->stat1Counter, reset ? 0 : 2) << what;
    EXPECT_EQ(x->stat3Time, reset ? -1 : 3) << what;
    EXPECT_EQ(x->stat1Genes, reset ? 1.0 : 1.5) << what;
    EXPECT_TRUE(x->stat3) << what << ": STAT3 is never reset";
    EXPECT_EQ(x->NFkB, !c.nfkbCleared) << what;
    EXPECT_EQ(x->nfkbTime, c.nfkbCleared ? -1 : 3) << what;
  }
}

TEST_F(MacSignallingTest, DeactivationWaitsForTheLastToEnd)
{
  m->deactivate(20, stats());
  EXPECT_EQ(m->getDeactivationTime(), 20);
  m->deactivate(22, stats());
  EXPECT_EQ(m->getDeactivationTime(), 20);
  EXPECT_EQ(stats().getMacDeactivation(Mac::MAC_RESTING), 1);

  m->state = static_cast<Mac::State>(11);
  // A running deactivation makes the call do nothing, as at step 22, so it is cleared to let the
  // call get as far as checking the state.
  m->deactivationTime = -1;
  EXPECT_EQ(errorOf([&] { m->deactivate(30, stats()); }), "Invalid Macrophage State - Deactivation");
  m->state = Mac::MAC_RESTING;
  m->nextState = static_cast<Mac::State>(-2);
  EXPECT_EQ(errorOf([&] { m->deactivate(30, stats()); }), "Invalid Macrophage Next State - Deactivation");
}
