// The later secretion calls of a step: quiet macrophages are skipped while
// their compartment's IL-10 keeps the TNF release factor a number, and
// called as always when it does not; recipes and the T cells' plan do what
// the calls do.

#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/model/agent/tcelltestsupport.h"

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

  void secreteAgain() { sim->secreteFromMacrophagesAgain(sim->stepSwitches(), 3.0); }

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
  // Eleven more quiet cells, each alone in its compartment at a plain level,
  // so the one under test is one of a run.
  std::vector<mactest::MacProbe*> others;
  for (int c = 0; c < 25 && others.size() < 11; ++c)
  {
    const Pos2D p(c / 5, c % 5);
    if (p != restingAt && p != activeAt)
      others.push_back(listed(p, Mac::MAC_RESTING));
  }
  struct Case
  {
    double il10;
    double logBeta;  // 0: the link is not finite
    bool called;
  };
  const double nan = std::nan("");
  const std::vector<Case> cases = {
      {-1.0, 0.5, true}, {nan, 0.5, true},   {INFINITY, 0.5, true}, {-INFINITY, 0.5, true}, {2.0, 0.0, true},
      {0.0, 0.0, false}, {-0.0, 0.5, false}, {5e-324, 0.5, false},  {1e308, 0.5, false},    {2.0, 0.5, false}};
  for (const Case& c : cases)
  {
    ZereParam::getInstance()->Core_LinkLogBeta = c.logBeta;
    resting->NFkB = false;
    for (mactest::MacProbe* m : others)
      m->NFkB = false;
    sim->planMacSecretion();
    for (mactest::MacProbe* m : others)
    {
      m->kSynth = 7.0;
      grid().setIl10(m->getPosition(), 0.0);
    }
    resting->kSynth = 7.0;
    grid().setTNF(restingAt, 5.0);
    grid().setIl10(restingAt, c.il10);
    secreteAgain();
    EXPECT_EQ(resting->kSynth, c.called ? 0.0 : 7.0) << c.il10 << " beta " << c.logBeta;
    for (mactest::MacProbe* m : others)
      EXPECT_EQ(m->kSynth, 7.0) << c.il10 << " beta " << c.logBeta;
    // Nothing times the factor, as every call adds: NaN for a NaN factor.
    EXPECT_EQ(std::isnan(grid().getTNF(restingAt)), std::isnan(c.il10) || c.il10 < 0) << c.il10;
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
  sim->secreteFromMacrophages(sim->stepSwitches(), 3.0);
  const mactest::SavedLayers before(grid(), activeAt);
  std::vector<int> counts;
  for (const Mac* m : order)
    counts.push_back(grid().getNSecretions(m->getPosition()));
  for (int call = 0; call < 2; ++call)
    for (Mac* m : order)
      m->secrete(grid(), StepSwitches{}, 3.0);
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

TEST_F(MacSecretionAgainTest, AQuietCellSharingACompartmentSeesWhatTheCellsBeforeItAdded)
{
  // An infected cell (by recipe) listed before a quiet one in its
  // compartment takes the IL-10 there below 0 before the quiet cell looks at
  // it, so the quiet cell is called and adds its NaN.
  ZereParam::getInstance()->Core_Mac_dIL10Inf = -2.0;
  resting->NFkB = false;
  mactest::MacProbe* infected = listed(restingAt, Mac::MAC_RESTING);
  infected->state = Mac::MAC_INFECTED;
  std::vector<Mac*>& list = sim->getMacList();
  list.erase(std::find(list.begin(), list.end(), infected));
  list.insert(list.begin(), infected);
  grid().setTNF(restingAt, 5.0);
  grid().setIl10(restingAt, 2.0);
  const mactest::SavedLayers before(grid(), restingAt);
  for (Mac* m : list)
    m->secrete(grid(), StepSwitches{}, 3.0);
  const std::vector<double> called = {grid().getTNF(restingAt), grid().getIl10(restingAt), grid().getCCL2(activeAt)};
  ASSERT_TRUE(std::isnan(called[0]));

  before.restore(grid());
  sim->planMacSecretion();
  secreteAgain();
  const std::vector<double> planned = {grid().getTNF(restingAt), grid().getIl10(restingAt), grid().getCCL2(activeAt)};
  EXPECT_EQ(mactest::bitsOf(planned), mactest::bitsOf(called));
}

namespace
{
class TcellSecretionAgainTest : public tcelltest::TcellTest
{
protected:
  // Whole TNF and IL-10 layers with their copies.
  std::vector<double> layers()
  {
    std::vector<double> v;
    for (YbGrid::GRID_IDX idx : {YbGrid::TNF, YbGrid::IL10})
      for (const YbGrid::Layer* l : {&grid().molecule(idx), &grid().moleculeU(idx), &grid().moleculeV(idx)})
        v.insert(v.end(), l->begin(), l->end());
    return v;
  }
};
}  // namespace

TEST_F(TcellSecretionAgainTest, ThePlanWalksCompartmentsAndDoesWhatTheCallsDo)
{
  Params& p = *ZereParam::getInstance();
  p.Core_LinkLogAlpha = -1.0;
  p.Core_LinkLogBeta = 0.5;
  p.Core_Tcell_Treg_dIL10 = 8.0;
  // Listed against the compartments' order; a Tgam, a Tcyt and a Treg share
  // one compartment (their order there is the lists'), a non-cognate and an
  // exhausted Tgam do nothing, a deactivated Tcyt secretes nothing.
  const Pos2D shared(1, 1);
  sim->getTgamList() = {
    new Tgam(0, Pos2D(5, 5), Tgam::TGAM_INDUCED_REG, true, true),
    new Tgam(0, Pos2D(4, 2), Tgam::TGAM_ACTIVE, false, true),
#if !YB_LEGACY
    new Tgam(0, Pos2D(3, 3), Tgam::TGAM_EXHAUSTED, true, true),
#endif
    new Tgam(0, shared, Tgam::TGAM_ACTIVE, true, true)
  };
  sim->getTcytList() = {new Tcyt(0, Pos2D(6, 0), Tcyt::TCYT_ACTIVE, true, true),
                        new Tcyt(0, shared, Tcyt::TCYT_ACTIVE, true, true)};
  sim->getTcytList()[0]->setDeactivationTime(90);
  sim->getTregList() = {new Treg(0, shared, Treg::TREG_ACTIVE), new Treg(0, Pos2D(0, 6), Treg::TREG_ACTIVE)};
  const double nan = std::nan("");
  const std::vector<std::pair<Pos2D, std::pair<double, double>>> levels = {
      {shared, {40.0, 3.0}},      {Pos2D(5, 5), {20.0, -0.0}},   {Pos2D(4, 2), {1.0, nan}},
      {Pos2D(3, 3), {-0.0, 2.0}}, {Pos2D(6, 0), {-0.0, 5e-324}}, {Pos2D(0, 6), {7.0, 0.0}}};
  for (const auto& [at, level] : levels)
  {
    grid().setTNF(at, level.first);
    grid().setIl10(at, level.second);
  }
  sim->secreteFromTcells(sim->stepSwitches(), 3.0);
  const mactest::SavedLayers before(grid(), shared);
  for (int call = 0; call < 2; ++call)
    sim->secreteFromTcells(sim->stepSwitches(), 3.0);
  const std::vector<double> called = layers();

  before.restore(grid());
  sim->planTcellSecretion();
  for (int call = 0; call < 2; ++call)
    sim->secreteFromTcellsAgain(sim->stepSwitches(), 3.0);
  EXPECT_EQ(mactest::bitsOf(layers()), mactest::bitsOf(called));
}
