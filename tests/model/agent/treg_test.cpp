/*
 * Checks one Treg directly: its construction and printed texts, the sweep in which it
 * down-regulates its neighbours, its IL-10 secretion and the rule that turns a random draw into a
 * deactivation. Tests that depend on parameters set the shared ones first, then place cells around
 * centre through the fixture's helpers and call the Treg. The random generator is shared as well,
 * so the number and order of draws are part of what is checked.
 */
#include "model/agent/treg.h"

#include "tests/model/agent/tcelltestsupport.h"
#include "tests/model/agent/testagents.h"
#include "tests/support/errorof.h"
#include "tests/support/stepswitchesfor.h"

#include <sstream>
#include <string>

using tcelltest::Draws;
using tcelltest::FakeMac;
using tcelltest::TcellTest;

// An alias rather than a subclass: the simulator's own Treg cases share it.
using TregTest = TcellTest;

TEST_F(TregTest, ConstructionAndTexts)
{
  // The expected draws are declared before the constructor runs; matched() then confirms that it
  // took three real numbers.
  Draws draws;
  draws.reals(3);
  Treg r(now(), centre, Treg::TREG_ACTIVE);
  EXPECT_TRUE(draws.matched());
  EXPECT_TRUE(r.getCognate());
  EXPECT_EQ(r.getNextState(), Treg::TREG_ACTIVE);
  const Treg loaded;
  EXPECT_TRUE(loaded.isDead());

  const char* names[] = {"Active", "Dead"};
  const char* words[] = {"active", "dead"};
  // Both arrays are indexed by the state's value, so they must follow the enum's order and hold
  // STATE_COUNT entries, or the loop reads past their end.
  for (int s = 0; s < Treg::STATE_COUNT; ++s)
  {
    std::ostringstream os;
    os << static_cast<Treg::State>(s);
    EXPECT_EQ(os.str(), names[s]);
    r.setState(static_cast<Treg::State>(s));
    testing::internal::CaptureStdout();
    r.print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Treg - 100 - " + std::string(words[s]) + "\n");
  }
  r.setState(static_cast<Treg::State>(2));
  // The next state is valid here, so the error has to come from the current state, 2, which has no
  // name.
  r.setNextState(Treg::TREG_ACTIVE);
  EXPECT_EQ(errorOf([&] { r.print(); }), "Unknown Treg state");
  Treg* placed = treg(centre);
  placed->setState(static_cast<Treg::State>(2));
  EXPECT_EQ(errorOf([&] { placed->computeNextState(sim->stepContext()); }), "Unknown Treg state");
}

TEST_F(TregTest, DownRegulatesEveryEligibleNeighbour)
{
  params().Core_Tcell_Treg_probTregDeactivate = 1.0;
  params().Core_Tcell_Treg_dIL10 = 0.0;
  Treg* r = treg(centre);
  // The dead, dying and non-cognate cells share the block with the eligible ones and must be
  // passed over without a draw. A next state of dead is enough for that: the dying macrophage is
  // still resting now.
  FakeMac* living = mac(Pos2D(2, 2), Mac::MAC_INFECTED, true);
  FakeMac* dead = mac(Pos2D(2, 3), Mac::MAC_DEAD);
  FakeMac* dying = mac(Pos2D(2, 4), Mac::MAC_RESTING);
  dying->setNextState(Mac::MAC_DEAD);
  Tgam* g = tgam(Pos2D(3, 2));
  Tgam* doubleProducer = tgam(Pos2D(3, 2), Tgam::TGAM_ACTIVE_DOUBLE);
  Tcyt* c = tcyt(Pos2D(3, 4));
  Tgam* nonCognate = tgam(Pos2D(4, 2), Tgam::TGAM_ACTIVE, false);
  Tcyt* dyingTcyt = tcyt(Pos2D(4, 2));
  dyingTcyt->setNextState(Tcyt::TCYT_DEAD);
  Treg* other = treg(Pos2D(4, 3));
#if !YB_LEGACY
  place(testagents::fibroblast(Pos2D(4, 4)), Pos2D(4, 4));
#endif
  place(testagents::particle(Pos2D(4, 4)), Pos2D(4, 4));
  tgam(Pos2D(0, 0));  // outside the block

  Draws draws;
  // TNF, then the macrophage, two Tgam, the Treg itself, the Tcyt, the other Treg.
  draws.reals(1 + 6);
  r->computeNextState(sim->stepContext());
  EXPECT_TRUE(draws.matched());
  EXPECT_EQ(r->getNextState(), Treg::TREG_ACTIVE);
  EXPECT_EQ(living->deactivations, 1);
  EXPECT_EQ(living->getDeactivationTime(), now());
  EXPECT_EQ(dead->deactivations, 0);
  EXPECT_EQ(dying->deactivations, 0);
  // Down-regulation takes effect within the call: the current state has changed as well as the
  // next one.
  for (Tgam* t : {g, doubleProducer})
  {
    EXPECT_EQ(t->getState(), Tgam::TGAM_DOWN_REGULATED);
    EXPECT_EQ(t->getNextState(), Tgam::TGAM_DOWN_REGULATED);
  }
  EXPECT_EQ(c->getState(), Tcyt::TCYT_DOWN_REGULATED);
  EXPECT_EQ(nonCognate->getState(), Tgam::TGAM_ACTIVE);
  EXPECT_EQ(other->getState(), Treg::TREG_ACTIVE);
  // Each cell is counted under the state it held before the change, so the two Tgam land in
  // different counters and nonCognate adds nothing to TGAM_ACTIVE.
  EXPECT_EQ(stats().getTgamDeactivation(Tgam::TGAM_ACTIVE), 1);
  EXPECT_EQ(stats().getTgamDeactivation(Tgam::TGAM_ACTIVE_DOUBLE), 1);
  EXPECT_EQ(stats().getTcytDeactivation(Tcyt::TCYT_ACTIVE), 1);
}

TEST_F(TregTest, IL10LowersTheProbability)
{
  params().Core_Tcell_Treg_probTregDeactivate = 1.0;
  params().Core_Tcell_Treg_factorDeactIL10 = 4.0;
  params().Core_Tcell_Treg_dIL10 = 0.0;
  Treg* r = treg(centre);
  FakeMac* m = mac(Pos2D(2, 2), Mac::MAC_RESTING);
  int expected = 0;
  for (int i = 0; i < 40; ++i)
  {
    // (2, 2) is ordinal 0: the macrophage's draw comes before the cell's own.
    const double uMac = Rand(g_Rand).getReal();
    // The factor 4 lowers probability 1 to 0.25, and a draw equal to that threshold still
    // deactivates. uMac comes from a copy of g_Rand, so peeking does not use up the number the
    // call will draw.
    if (0.25 >= uMac)
      ++expected;
    r->checkDeactivation(now(), grid(), stats(), true);  // the T-cell IL-10 synthesis rate is not 0
    m->setDeactivated(-1);
  }
  EXPECT_EQ(m->deactivations, expected);
  // A count of 0 or 40 would also fit a rule that ignores the draw, so both outcomes must occur.
  EXPECT_GT(expected, 0);
  EXPECT_LT(expected, 40);
}

TEST_F(TregTest, SecretesIL10WithoutTGFBDynamics)
{
  params().Core_Tcell_Treg_dIL10 = 2.0;
  const double dt = 3.0;
  Treg* r = treg(centre);
  r->setDeactivationTime(now());  // plays no part
  r->secrete(grid(), StepSwitches{}, dt);
  EXPECT_DOUBLE_EQ(grid().getIl10(centre), 2.0 * dt);
  EXPECT_DOUBLE_EQ(r->getKISynth(), params().Molecular_IL10_Tcell_IkSynthTcell);
  EXPECT_EQ(grid().getTNF(centre), 0.0);
  EXPECT_EQ(r->getCumulativeBoundTGFB(), 0.0);
}

TEST_F(TregTest, ReceptorVariantProbability)
{
  params().Core_Tcell_Treg_probTregDeactivate = 0.8;
  params().Core_Tcell_Treg_deactivateIntercept = 0.1;
  params().Core_Tcell_Treg_deactivateSlope = 2.0;
  params().Molecular_IL10_IkOn = 1.0;
  params().Molecular_TNF_kOn1 = 1.0;
  Treg* r = treg(centre);
  // No bound receptors: the intercept, capped.
  EXPECT_TRUE(r->calcDeactivationProbability(0.1, 100, 0, 100, 0));
  EXPECT_FALSE(r->calcDeactivationProbability(0.11, 100, 0, 100, 0));
  // x = (100 + 50) / (100 + 50) * 50 = 50; p = min(50 / 100 * 2 + 0.1, 0.8) = 0.8.
  EXPECT_TRUE(r->calcDeactivationProbability(0.8, 100, 50, 100, 50));
  // Without the cap p would be 1.1 and 0.81 would pass. The draw of exactly 0.8 passes above, so
  // the comparison includes equality.
  EXPECT_FALSE(r->calcDeactivationProbability(0.81, 100, 50, 100, 50));
}
