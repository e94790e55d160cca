#include "model/agent/tcyt.h"

#include "tests/model/agent/tcelltestsupport.h"
#include "tests/support/stepswitchesfor.h"

#include <gtest/gtest.h>

using tcelltest::TcellTest;

using TcytTest = TcellTest;

TEST_F(TcytTest, BoundTGFBDownRegulatesOnlyWithTGFBDynamics)
{
  for (TgfbrDynamicsMethod m : {TGFB_NONE, TGFB_COARSE, TGFB_ODE})
  {
    resetSim();
    sim->setTgfbrDynamics(m);
    Tcyt* t = tcyt(centre);
    t->setCumulativeBoundTGFB(params().Core_Tcell_Tcyt_tgfbDownRegThreshold + 0.5);
    t->computeNextState(sim->stepContext());
    const bool down = m != TGFB_NONE;
    EXPECT_EQ(t->getState(), down ? Tcyt::TCYT_DOWN_REGULATED : Tcyt::TCYT_ACTIVE) << m;
    EXPECT_EQ(t->getNextState(), down ? Tcyt::TCYT_DOWN_REGULATED : Tcyt::TCYT_ACTIVE) << m;
    EXPECT_EQ(t->getDeactivationTime(), down ? now() : -1) << m;
    EXPECT_EQ(stats().getTcytDeactivation(Tcyt::TCYT_ACTIVE), 0);
  }
}

// The TGF-beta half of TcytTest.SecretionOfProducers.
TEST_F(TcytTest, OnlyCognateCellsBindTGFB)
{
  const double dt = 3.0;
  grid().setTGFBActive(centre, 10.0);
  Tcyt* nc = tcyt(centre, Tcyt::TCYT_ACTIVE, false);
  nc->secrete(grid(), tgfbSwitches(TGFB_ODE), dt);
  EXPECT_EQ(grid().getTNF(centre), 0.0);
  EXPECT_EQ(nc->getCumulativeBoundTGFB(), 0.0);
  Tcyt* t = tcyt(centre);
  t->secrete(grid(), tgfbSwitches(TGFB_ODE), dt);
  EXPECT_DOUBLE_EQ(t->getCumulativeBoundTGFB(), 1.5);
}
