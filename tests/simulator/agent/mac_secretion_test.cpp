#include "model/agent/mac.h"

#include "tests/model/agent/macsecretiontestsupport.h"

#include <gtest/gtest.h>

TEST_F(MacSecretionTest, TGFBBindingAndInactiveSecretion)
{
  grid().incTGFBActive(here, 10.0);
  secreteOnce(false, false, TGFB_NONE);
  EXPECT_EQ(grid().getTGFBActive(here), 10.0);
  EXPECT_EQ(grid().getTGFBInactive(here), 0.0);

  secreteOnce(false, false, TGFB_COARSE, true);
  EXPECT_EQ(grid().getTGFBActive(here), 8.0) << "binds at Core.Mac.tgfbBindingRate";
  EXPECT_EQ(m->cumulativeBoundTGFB, 2.0);
  EXPECT_EQ(grid().getTGFBInactive(here), 0.0) << "TGF-beta depletion: no inactive TGF-beta";

  secreteOnce(false, false, TGFB_ODE);
  EXPECT_EQ(grid().getTGFBInactive(here), 4.0);
  m->reducedTGFBSecretionEndTimestep = 12;
  secreteOnce(false, false, TGFB_ODE);
  EXPECT_EQ(grid().getTGFBInactive(here), 6.0) << "halved near an IFN-gamma T cell";
}
