// The later secretion calls of a step: quiet macrophages are skipped while
// their compartment's IL-10 keeps the TNF release factor a number, and
// called as always when it does not.

#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/agent/mactestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

TEST_F(MacSecretionAgainTest, ThePlanWalksCompartmentsAndDoesWhatTheCallsDo)
{
  // Listed against the compartments' order: an infected cell (by recipe),
  // a quiet one with IL-10 that is not a number (called), an active one (by
  // recipe) and an M1 cell (called).
  resting->NFkB = false;
  listed(Pos2D(4, 4), Mac::MAC_RESTING)->state = Mac::MAC_INFECTED;
  listed(Pos2D(0, 2), Mac::MAC_M1);
  std::reverse(sim->getMacList().begin(), sim->getMacList().end());
  const std::vector<Mac*> order(sim->getMacList().begin(), sim->getMacList().end());
  for (const Mac* m : order)
  {
    grid().setTNF(m->getPosition(), 40.0);
    grid().setIl10(m->getPosition(), 3.0);
  }
  grid().setIl10(restingAt, std::nan(""));
  sim->secreteFromMacrophages(false, false, false, 3.0);
  const mactest::SavedLayers before(grid(), activeAt);
  std::vector<int> counts;
  for (const Mac* m : order)
    counts.push_back(grid().getNSecretions(m->getPosition()));
  for (int call = 0; call < 2; ++call)
    for (Mac* m : order)
      m->secrete(grid(), false, false, false, false, false, TGFB_NONE, false, false, 3.0);
  std::vector<double> called;
  for (const Mac* m : order)
    for (YbGrid::GRID_IDX idx : {YbGrid::TNF, YbGrid::CCL2, YbGrid::IL10})
      called.push_back(grid().molecule(idx)[grid().paddedIndex(m->getPosition())]);
  std::vector<int> calledCounts;
  for (const Mac* m : order)
    calledCounts.push_back(grid().getNSecretions(m->getPosition()));

  before.restore(grid());
  for (std::size_t k = 0; k < order.size(); ++k)
    grid().setIndexedValue(YbGrid::N_SECRETIONS, order[k]->getPosition(), static_cast<double>(counts[k]));
  sim->planMacSecretion();
  secreteAgain();
  secreteAgain();
  std::vector<double> planned;
  for (const Mac* m : order)
    for (YbGrid::GRID_IDX idx : {YbGrid::TNF, YbGrid::CCL2, YbGrid::IL10})
      planned.push_back(grid().molecule(idx)[grid().paddedIndex(m->getPosition())]);
  std::vector<int> plannedCounts;
  for (const Mac* m : order)
    plannedCounts.push_back(grid().getNSecretions(m->getPosition()));
  EXPECT_EQ(mactest::bitsOf(planned), mactest::bitsOf(called));
  EXPECT_EQ(plannedCounts, calledCounts);
  EXPECT_TRUE(std::isnan(grid().getTNF(restingAt)));
}
