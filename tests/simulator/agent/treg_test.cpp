#include "model/agent/treg.h"

#include "tests/model/agent/tcelltestsupport.h"
#include "tests/support/stepswitchesfor.h"

#include <gtest/gtest.h>

using tcelltest::TcellTest;

using TregTest = TcellTest;

TEST_F(TregTest, SecretesIL10AndWithTGFBDynamicsTGFB)
{
  params().Core_Tcell_Treg_dIL10 = 2.0;
  const double dt = 3.0;
  struct Case
  {
    TgfbrDynamicsMethod method;
    bool depletion;
    double bound, inactive;
  } const cases[] = {
      {TGFB_NONE, false, 0.0, 0.0},
      {TGFB_COARSE, false, 1.5, 7.0 * dt},
      {TGFB_ODE, true, 1.5, 0.0},
  };
  for (const Case& c : cases)
  {
    resetSim();
    grid().setTGFBActive(centre, 10.0);
    Treg* r = treg(centre);
    r->setDeactivationTime(now());  // plays no part
    r->secrete(grid(), tgfbSwitches(c.method, c.depletion), dt);
    SCOPED_TRACE(int(c.method));
    EXPECT_DOUBLE_EQ(grid().getIl10(centre), 2.0 * dt);
    EXPECT_DOUBLE_EQ(r->getKISynth(), params().Molecular_IL10_Tcell_IkSynthTcell);
    EXPECT_EQ(grid().getTNF(centre), 0.0);
    EXPECT_DOUBLE_EQ(r->getCumulativeBoundTGFB(), c.bound);
    EXPECT_DOUBLE_EQ(grid().getTGFBActive(centre), 10.0 - c.bound);
    EXPECT_DOUBLE_EQ(grid().getTGFBInactive(centre), c.inactive);
  }
}
