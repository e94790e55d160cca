// The later secretion calls of a step: quiet macrophages are skipped while
// their compartment's IL-10 keeps the TNF release factor a number, and
// called as always when it does not.

#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/agent/mactestsupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class MacSecretionAgainTest : public mactest::MacTest
{
protected:
  MacSecretionAgainTest()
  {
    Params& p = *ZereParam::getInstance();
    mactest::setDistinctSecretionRates(p);
    p.Core_LinkLogAlpha = -1.0;
    p.Core_LinkLogBeta = 0.5;
    resting = listed(restingAt, Mac::MAC_RESTING);
    active = listed(activeAt, Mac::MAC_ACTIVE);
  }

  mactest::MacProbe* listed(const Pos2D& p, Mac::State s)
  {
    std::unique_ptr<mactest::MacProbe> m = mac(p, s);
    placed(m);
    sim->getMacList().push_back(m.get());
    return m.release();  // the model's list owns it
  }

  void secreteAgain() { sim->secreteFromMacrophagesAgain(false, false, false, 3.0); }

  const Pos2D restingAt{1, 1};
  const Pos2D activeAt{3, 3};
  mactest::MacProbe* resting = nullptr;
  mactest::MacProbe* active = nullptr;
};
}  // namespace

TEST_F(MacSecretionAgainTest, QuietCellsAreSkippedAndTheOthersCalled)
{
  resting->NFkB = false;
  sim->planMacSecretion();
  resting->kSynth = 7.0;  // a call would make it 0
  grid().setIl10(restingAt, 2.0);
  grid().setTNF(restingAt, 5.0);
  secreteAgain();
  EXPECT_EQ(resting->kSynth, 7.0);
  EXPECT_EQ(grid().getTNF(restingAt), 5.0);
  EXPECT_DOUBLE_EQ(grid().getCCL2(activeAt), 3.0) << "the active cell secretes every call";
  secreteAgain();
  EXPECT_DOUBLE_EQ(grid().getCCL2(activeAt), 6.0);

  // The plan is made anew for each step: NF-kB makes the resting cell secrete.
  resting->NFkB = true;
  sim->planMacSecretion();
  secreteAgain();
  EXPECT_DOUBLE_EQ(grid().getCCL2(restingAt), 1.5);
}

TEST_F(MacSecretionAgainTest, AQuietCellIsCalledWhenItsIL10FactorIsNotANumber)
{
  resting->NFkB = false;
  sim->planMacSecretion();
  for (double il10 : {-1.0, std::nan("")})
  {
    resting->kSynth = 7.0;
    grid().setTNF(restingAt, 5.0);
    grid().setIl10(restingAt, il10);
    secreteAgain();
    EXPECT_EQ(resting->kSynth, 0.0) << il10;
    EXPECT_TRUE(std::isnan(grid().getTNF(restingAt))) << "nothing times a NaN factor, as every call adds: " << il10;
  }
}
