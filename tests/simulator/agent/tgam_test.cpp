#include "model/agent/tgam.h"

#include "tests/model/agent/tgamtestsupport.h"
#include "tests/support/stepswitchesfor.h"

#include <gtest/gtest.h>

TEST_F(TgamTest, NonCognateSecretesNothingAndCognateBindsTGFB)
{
  grid().setTGFBActive(centre, 10.0);
  Tgam* nc = tgam(centre, Tgam::TGAM_INDUCED_REG, false);
  nc->secrete(grid(), tgfbSwitches(TGFB_COARSE), 3.0);
  EXPECT_EQ(grid().getTGFBActive(centre), 10.0);
  EXPECT_EQ(grid().getIl10(centre), 0.0);
  Tgam* t = tgam(centre, Tgam::TGAM_EXHAUSTED);
  t->secrete(grid(), tgfbSwitches(TGFB_COARSE), 3.0);
  EXPECT_DOUBLE_EQ(t->getCumulativeBoundTGFB(), 1.5);
  EXPECT_DOUBLE_EQ(grid().getTGFBActive(centre), 8.5);
  t->secrete(grid(), StepSwitches{}, 3.0);
  EXPECT_DOUBLE_EQ(t->getCumulativeBoundTGFB(), 1.5);
}
