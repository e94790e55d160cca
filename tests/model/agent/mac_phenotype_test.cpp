/*
 * Checks the M1/M2 phenotype model of a macrophage: its gene levels, the class and scaling factors
 * derived from them, and their effect on lifespan, infection and killing. Levels rise with signal
 * counters and decay to a baseline of 1.0, and a level above that baseline counts as raised. Most
 * tests set the levels directly and call one step of the model; the last three run
 * computeNextState as a whole, with the cell placed on the grid, to check how the steps combine.
 */
#include "model/agent/mac.h"

#include "model/core/rand.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <memory>

using mactest::FakeGroup;
using mactest::MacProbe;

namespace
{
// Max levels 2, betas 0.5, degradation 0.1: every maximal level is 10.
class MacPhenotypeTest : public mactest::MacTest
{
protected:
  MacPhenotypeTest() : m(mac(Pos2D(2, 2))) { sim->setM1m2Dynamics(true); }

  void levels(double s1, double s3, double n)
  {
    m->stat1Genes = s1;
    m->stat3Genes = s3;
    m->nfkbGenes = n;
  }

  std::unique_ptr<MacProbe> m;
};
}  // namespace

TEST_F(MacPhenotypeTest, Classification)
{
  struct Case
  {
    double s1, s3, n;
    Mac::State next;
    bool kmRNAZero, kISynthZero;
  };
  // STAT1 or NF-kB above 1.0 points to M1 and STAT3 above 1.0 to M2; both sides raised give M1M2
  // and neither gives M0. A class without the M1 side clears kmRNA, and one without the M2 side
  // clears kISynth.
  const Case cases[] = {
      {1.0, 1.0, 1.0, Mac::MAC_M0, true, true},     {1.5, 1.0, 1.0, Mac::MAC_M1, false, true},
      {1.0, 1.0, 1.2, Mac::MAC_M1, false, true},    {1.0, 1.5, 1.0, Mac::MAC_M2, true, false},
      {1.5, 1.5, 1.0, Mac::MAC_M1M2, false, false}, {1.0, 1.5, 2.0, Mac::MAC_M1M2, false, false},
  };
  for (const Case& c : cases)
  {
    levels(c.s1, c.s3, c.n);
    m->nextState = Mac::MAC_RESTING;
    // Starts both rates from a nonzero marker, so that a cleared rate can be told from an
    // untouched one.
    m->kmRNA = m->kISynth = 3.0;
    m->classifyPhenotype();
    EXPECT_EQ(m->nextState, c.next) << c.s1 << " " << c.s3 << " " << c.n;
    EXPECT_EQ(m->kmRNA, c.kmRNAZero ? 0.0 : 3.0);
    EXPECT_EQ(m->kISynth, c.kISynthZero ? 0.0 : 3.0);
  }

  // A level below the baseline fits none of the four classes, so it raises an error instead of
  // passing as M0.
  levels(0.5, 1.0, 1.0);
  EXPECT_EQ(errorOf([&] { m->classifyPhenotype(); }), "Determine Next Mac State - Invalid Macrophage Next State");

  // The levels are still the invalid ones from above, so an infected or dead next state has to be
  // recognised before they are looked at.
  for (Mac::State guarded : {Mac::MAC_INFECTED, Mac::MAC_DEAD})
  {
    m->nextState = guarded;
    m->classifyPhenotype();
    EXPECT_EQ(m->nextState, guarded);
  }
  m->nextState = Mac::MAC_M1;
  m->deactivationTime = 4;
  levels(1.0, 1.0, 1.0);
  m->classifyPhenotype();
  EXPECT_EQ(m->nextState, Mac::MAC_M1) << "a deactivated cell keeps its next state";
}

TEST_F(MacPhenotypeTest, ScalingFactors)
{
  levels(1.0, 1.0, 1.0);
  m->computeScalingFactors();
  EXPECT_DOUBLE_EQ(m->m1m2ScalingFactorPro, 0.5);
  EXPECT_DOUBLE_EQ(m->m1m2ScalingFactorAnti, 0.5);

  // The ratio is the mean of STAT1 and NF-kB over STAT3. Ratios of 0.1, 1 and 10 give pro factors
  // of 0, 0.5 and 1, as on a logarithmic scale between the two extremes.
  levels(1.0, 10.0, 1.0);  // ratio 1 / S3max
  m->computeScalingFactors();
  EXPECT_NEAR(m->m1m2ScalingFactorPro, 0.0, 1e-15);
  levels(10.0, 1.0, 10.0);  // ratio (S1max + Nmax) / 2
  m->computeScalingFactors();
  EXPECT_NEAR(m->m1m2ScalingFactorPro, 1.0, 1e-15);
  EXPECT_NEAR(m->m1m2ScalingFactorAnti, 0.0, 1e-15);
}

TEST_F(MacPhenotypeTest, LevelsDecayToTheBaselineAndStay)
{
  levels(1.5, 1.0, 1.0);
  m->stat1Counter = m->stat3Counter = m->nfkbCounter = 0;
  m->updateGeneLevels();
  // Without a signal one step takes off a tenth: 1.5 x 0.9 = 1.35.
  EXPECT_DOUBLE_EQ(m->stat1Genes, 1.35);
  // The fourth step in all would reach 1.5 x 0.9^4 = 0.98, so the level is held at 1.0 from there
  // on.
  for (int i = 0; i < 10; ++i)
    m->updateGeneLevels();
  EXPECT_EQ(m->stat1Genes, 1.0);
  EXPECT_EQ(m->stat3Genes, 1.0);

  m->stat3Counter = 2;
  m->updateGeneLevels();
  EXPECT_DOUBLE_EQ(m->stat3Genes, 1.0 + 2 * 0.5 - 0.1);
}

TEST_F(MacPhenotypeTest, LifespanRule)
{
  m->deathTime = 500;
  m->m1m2ScalingFactorPro = 0.8;
  m->m1m2ScalingFactorAnti = 0.2;
  m->applyLifespanRule(100);
  EXPECT_EQ(m->deathTime, 500) << "at the thresholds: no change";
  m->m1m2ScalingFactorPro = 0.81;
  // A pro factor above 0.8 or an anti factor below 0.2 replaces the time of death by the current
  // time plus 100, so 500 becomes 200 here and 250 at time 150.
  m->applyLifespanRule(100);
  EXPECT_EQ(m->deathTime, 200);
  m->m1m2ScalingFactorPro = 0.5;
  m->m1m2ScalingFactorAnti = 0.19;
  m->applyLifespanRule(150);
  EXPECT_EQ(m->deathTime, 250);
}

TEST_F(MacPhenotypeTest, Stat1CounterPersistence)
{
  m->stat1Counter = 2;
  // -1 means that no period is running. The first call starts one at 100 and uses up one count;
  // the next count goes when more than 10 steps have passed, at 111 and not at 110.
  m->stat1Time = -1;
  m->stat1CounterPersistence(100);
  EXPECT_EQ(m->stat1Time, 100);
  EXPECT_EQ(m->stat1Counter, 1);
  m->stat1CounterPersistence(110);
  EXPECT_EQ(m->stat1Counter, 1) << "the period still runs";
  m->stat1CounterPersistence(111);
  EXPECT_EQ(m->stat1Counter, 0);
  m->stat1CounterPersistence(122);
  EXPECT_EQ(m->stat1Time, -1);
  EXPECT_FALSE(m->stat1) << "the counter form leaves the switch alone";
}

TEST_F(MacPhenotypeTest, PhenotypedCellTakingUpBacteriaIsInfected)
{
  grid().addAgent(m.get(), m->getPosition());
  m->state = m->nextState = Mac::MAC_M0;
  mactest::FakeGroup* ext = extGroup(Pos2D(2, 2), 4.0);
  m->setGroup(new FakeGroup(0.0));
  sim->setTime(10);
  m->computeNextState(sim->stepContext());
  // The cell takes up 2 of the 4 bacteria outside, and the infection this causes has to win over
  // the class its levels would give.
  EXPECT_EQ(m->nextState, Mac::MAC_INFECTED) << "levels 1.0 would give M0";
  EXPECT_EQ(ext->count[0], 2.0);
}

TEST_F(MacPhenotypeTest, InfectedWithoutBacteriaStaysInfected)
{
  grid().addAgent(m.get(), m->getPosition());
  m->state = m->nextState = Mac::MAC_INFECTED;
  m->setGroup(new FakeGroup(0.0));
  sim->setTime(10);
  m->computeNextState(sim->stepContext());
  EXPECT_EQ(m->nextState, Mac::MAC_INFECTED);
}

TEST_F(MacPhenotypeTest, M1KillRealOnlyWithBothLevelsRaised)
{
  grid().addAgent(m.get(), m->getPosition());
  m->state = m->nextState = Mac::MAC_INFECTED;
  m->setGroup(new FakeGroup(5.0));
  // So large that the kill always succeeds once it is tried; what the test varies is whether it is
  // tried.
  ZereParam::getInstance()->MacPheno_Mac_probKillIntMtb = 100.0;
  sim->setTime(10);
  for (double n : {1.0, 1.5})
  {
    // The levels are set again on each pass because computeNextState may change them. At NF-kB 1.0
    // the kill draw is absent and the 5 bacteria stay; at 1.5 two are killed and 3 are left.
    levels(1.5, 1.0, n);
    Rand expected = g_Rand;
    for (int i = 0; i < (n > 1.0 ? 4 : 3); ++i)  // apoptosis, (kill), NF-kB, STAT3
      expected.getReal();
    m->computeNextState(sim->stepContext());
    EXPECT_TRUE(g_Rand == expected) << "NF-kB level " << n;
  }
  EXPECT_EQ(static_cast<FakeGroup*>(m->intMtb)->count[0], 3.0) << "the raised pair killed Core.Mac.nrExtMtbUptakeRest";
  EXPECT_EQ(stats().getTotActMacKill() + stats().getTotDrugKill(), 0.0) << "into no statistic";
}
