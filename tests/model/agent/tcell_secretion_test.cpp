// A T cell's plan for the later secretion calls of a step against the calls
// themselves: a recipe does what a later call does and a cell planned to do
// nothing changes nothing, bit for bit, at every level of its compartment.

#include "model/agent/tcellsecretionrecipe.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/model/agent/tcelltestsupport.h"
#include "tests/support/stepswitchesfor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
class TcellSecretionTest : public tcelltest::TcellTest
{
protected:
  void SetUp() override
  {
    tcelltest::TcellTest::SetUp();
    Params& p = *ZereParam::getInstance();
    p.Core_LinkLogAlpha = -1.0;
    p.Core_LinkLogBeta = 0.5;
    p.Core_Tcell_Treg_dIL10 = 8.0;
  }

  // Every molecule layer with its copies at the cell's compartment, then the
  // rates the call writes.
  std::vector<double> trace(const Tcell& t)
  {
    std::vector<double> v;
    const std::size_t j = grid().paddedIndex(t.getPosition());
    for (int idx = YbGrid::TNF; idx <= YbGrid::LAST_MOLECULE; ++idx)
    {
      const auto layer = static_cast<YbGrid::GRID_IDX>(idx);
      v.push_back(grid().molecule(layer)[j]);
      v.push_back(grid().moleculeU(layer)[j]);
      v.push_back(grid().moleculeV(layer)[j]);
    }
    for (double x : {t.getKSynth(), t.getKmRNA(), t.getKISynth(), t.getCumulativeBoundTGFB()})
      v.push_back(x);
    return v;
  }

  struct Regime
  {
    const char* name;
    bool tnfrDynamics;
    bool il10rDynamics;
    TgfbrDynamicsMethod tgfbr;
    bool fixedRates;
  };

  // Plans cell in each regime and checks the plan against a second call at
  // each level; counts the answers.
  void check(Tcell& t, const std::string& what)
  {
    const double nan = std::nan("");
    // TNF and IL-10: nothing, plain, over IL-10's link, negative, not a
    // number in each, infinite, -0 and a denormal.
    const std::vector<std::pair<double, double>> levels = {{0.0, 0.0},      {50.0, 20.0}, {3e4, 1e3},
                                                           {-3.0, -1.0},    {nan, 2.0},   {7.0, nan},
                                                           {INFINITY, 5.0}, {-0.0, -0.0}, {4.0, 5e-324}};
    const std::vector<Regime> regimes = {{"fixed", false, false, TGFB_NONE, true},
                                         {"TNF receptors", true, false, TGFB_NONE, false},
                                         {"IL-10 receptors", false, true, TGFB_NONE, false},
                                         YB_ROW_IN(SIM, {"TGF-beta", false, false, TGFB_COARSE, false})};
    for (const Regime& g : regimes)
    {
      TcellSecretionRecipe r;
      const SecretionPlan plan = t.planSecretion(grid(), g.fixedRates, g.tgfbr, r);
      ++answers[static_cast<int>(plan)];
      if (plan == SecretionPlan::CALL)
        continue;
      ASSERT_TRUE(plan == SecretionPlan::NOTHING || g.fixedRates) << what << " " << g.name;
      for (const auto& [tnf, il10] : levels)
      {
        grid().setTNF(t.getPosition(), tnf);
        grid().setIl10(t.getPosition(), il10);
        StepSwitches sw;
#if !YB_LEGACY
        grid().setTGFBActive(t.getPosition(), 0.25);
        sw = tgfbSwitches(g.tgfbr);
#endif
        sw.tnfrDynamics = g.tnfrDynamics;
        sw.il10rDynamics = g.il10rDynamics;
        const auto call = [&] { t.secrete(grid(), sw, 3.0); };
        call();
        const mactest::SavedLayers before(grid(), t.getPosition());
        const std::vector<double> first = trace(t);
        call();
        const std::vector<double> called = trace(t);
        const std::string at = what + " " + g.name + " TNF " + std::to_string(tnf) + " IL-10 " + std::to_string(il10);
        if (plan == SecretionPlan::NOTHING)
        {
          EXPECT_EQ(mactest::bitsOf(called), mactest::bitsOf(first)) << at;
          continue;
        }
        before.restore(grid());
        r.apply(grid(), 3.0, TcellSecretionRecipe::Rates::read());
        EXPECT_EQ(mactest::bitsOf(trace(t)), mactest::bitsOf(called)) << at;
      }
    }
  }

  int answers[3] = {0, 0, 0};  // NOTHING, RECIPE, CALL
};
}  // namespace

TEST_F(TcellSecretionTest, APlanDoesWhatALaterCallDoes)
{
  for (bool cognate : {false, true})
    for (bool producer : {false, true})
      for (int deactivation : {-1, 90})
      {
        const std::string cell = std::string(cognate ? " cognate" : " non-cognate") + (producer ? " producer" : "") +
                                 (deactivation != -1 ? " deactivated" : "");
        for (int s = 0; s < Tgam::STATE_COUNT; ++s)
        {
          Tgam* t = tgam(centre, static_cast<Tgam::State>(s), cognate);
          t->setTNFProducer(producer);
          t->setDeactivationTime(deactivation);
          check(*t, std::string("Tgam ") + Tgam::_tgamStrings[s] + cell);
          grid().removeAgent(t);
        }
        for (int s = 0; s < Tcyt::STATE_COUNT; ++s)
        {
          Tcyt* t = tcyt(centre, static_cast<Tcyt::State>(s), cognate);
          t->setTNFProducer(producer);
          t->setDeactivationTime(deactivation);
          check(*t, std::string("Tcyt ") + Tcyt::_tcytStrings[s] + cell);
          grid().removeAgent(t);
        }
      }
  for (int s = 0; s < Treg::STATE_COUNT; ++s)
  {
    Treg* t = treg(centre);
    t->setState(static_cast<Treg::State>(s));
    check(*t, std::string("Treg ") + Treg::_tregStrings[s]);
    grid().removeAgent(t);
  }
  // Nothing: non-cognate Tgam and Tcyt in every regime (4 x 6 x 4, 4 x 4 x
  // 4), and cognate exhausted or dead Tgam, not deactivated, without TGF-beta
  // (2 x 2 x 3). A recipe, in the fixed regime only: every other cognate Tgam
  // (4 x 6 - 4), every cognate Tcyt (4 x 4) and Treg (2). The rest is called.
  // The legacy edition has no exhausted state and no TGF-beta regime: 5 Tgam
  // and 3 Tcyt states in 3 regimes, and only dead Tgam do nothing.
  const int nothing = LEGACY_EDITION ? 60 + 36 + 6 : 96 + 64 + 12;
  const int recipe = LEGACY_EDITION ? 18 + 12 + 2 : 20 + 16 + 2;
  const int regimes = LEGACY_EDITION ? 3 : 4;
  EXPECT_EQ(answers[static_cast<int>(SecretionPlan::NOTHING)], nothing);
  EXPECT_EQ(answers[static_cast<int>(SecretionPlan::RECIPE)], recipe);
  EXPECT_EQ(answers[static_cast<int>(SecretionPlan::CALL)],
            (8 * (Tgam::STATE_COUNT + Tcyt::STATE_COUNT) + 2) * regimes - nothing - recipe);
}

TEST_F(TcellSecretionTest, CellsWithSourcesOfTheirOwnAreCalled)
{
  struct OwnTgam : Tgam
  {
    using Tgam::Tgam;
    bool runsOwnSources() const override { return false; }
  };
  OwnTgam own(0, centre, Tgam::TGAM_DEAD, false, true);
  TcellSecretionRecipe r;
  EXPECT_EQ(own.planSecretion(grid(), true, TGFB_NONE, r), SecretionPlan::CALL);
}
