/*
 * Checks what a macrophage secretes in each state, with fixed rates and with NF-kB dynamics, and
 * checks two shortcuts against the plain call. Secretion writes to the molecule layers of the
 * cell's compartment, to a count of secretions there and to the cell's own rates.
 * secretesNothingMore promises that after one call a second changes nothing, and planSecretion
 * fills a recipe that must do the work of a later call. Both are tested by brute force over the
 * states and switches, comparing a trace of the values a call may write.
 */
#include "model/agent/mac.h"
#include "model/agent/secretionrecipe.h"

#include "tests/model/agent/macsecretiontestsupport.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/support/errorof.h"
#include "tests/support/stepswitchesfor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using mactest::MacProbe;

TEST_F(MacSecretionTest, FixedRatesByState)
{
  struct Case
  {
    const char* what;
    Mac::State state;
    bool NFkB, m1m2;
    double s1, s3, pro, anti;
    double ccl2, il10, kISynth;
    int counted;
  };
  const double same = -1.0;  // kISynth as it was (7.5)
  // In an infected cell with M1/M2 on, the NF-kB flag is ignored. A raised STAT1 adds the pro
  // factor, 0.5 + 0.25 = 0.75, while a negative factor adds nothing. A raised STAT3 multiplies
  // IL-10 by one plus the anti factor: 7 x 1.4 = 9.8.
  const Case cases[] = {
      {"resting, NF-kB", Mac::MAC_RESTING, true, false, 1, 1, 0, 0, 0.5, 0.0, 0.0, 1},
      {"resting", Mac::MAC_RESTING, false, false, 1, 1, 0, 0, 0.0, 0.0, 0.0, 0},
      {"infected, NF-kB", Mac::MAC_INFECTED, true, false, 1, 1, 0, 0, 1.0, 7.0, 9.0, 1},
      {"infected", Mac::MAC_INFECTED, false, false, 1, 1, 0, 0, 0.5, 7.0, 9.0, 1},
      {"infected, M1/M2, levels 1.0", Mac::MAC_INFECTED, true, true, 1, 1, 0.25, 0.4, 0.5, 7.0, 9.0, 1},
      {"infected, M1/M2, STAT1 raised", Mac::MAC_INFECTED, false, true, 1.5, 1, 0.25, 0.4, 0.75, 7.0, 9.0, 1},
      {"infected, M1/M2, STAT3 raised", Mac::MAC_INFECTED, false, true, 1, 1.5, 0.25, 0.4, 0.5, 9.8, 12.6, 1},
      {"infected, M1/M2, both raised", Mac::MAC_INFECTED, false, true, 1.5, 1.5, -0.2, 0.4, 0.5, 9.8, 12.6, 1},
      {"chronically infected", Mac::MAC_CINFECTED, true, false, 1, 1, 0, 0, 1.0, 10.5, 13.5, 1},
      {"M0", Mac::MAC_M0, false, true, 1, 1, 0.25, 0.4, 0.0, 0.0, same, 0},
      {"M1", Mac::MAC_M1, false, true, 1.5, 1, 0.25, 0.4, 0.25, 0.0, same, 1},
      {"M1 without M1/M2 dynamics", Mac::MAC_M1, false, false, 1.5, 1, 0.25, 0.4, 1.0, 0.0, same, 1},
      {"M2", Mac::MAC_M2, false, true, 1, 1.5, 0.25, 0.4, 0.0, 3.2, 4.0, 1},
      {"M1M2", Mac::MAC_M1M2, false, true, 1.5, 1.5, 0.25, 0.4, 0.25, 3.2, 4.0, 1},
      {"dead", Mac::MAC_DEAD, true, false, 1, 1, 0, 0, 0.0, 0.0, same, 0},
  };
  for (const Case& c : cases)
  {
    m->state = c.state;
    m->NFkB = c.NFkB;
    // NF-kB gets the same level as STAT1, so the M1 side is raised as a whole or not at all.
    m->stat1Genes = m->nfkbGenes = c.s1;
    m->stat3Genes = c.s3;
    m->m1m2ScalingFactorPro = c.pro;
    m->m1m2ScalingFactorAnti = c.anti;
    // A marker value: states without an IL-10 synthesis rule have to leave it as it is. It is set
    // for each case because the same cell is used throughout.
    m->kISynth = 7.5;
    grid().setIl10(here, 0.0);  // no IL-10 inhibition of the TNF secretion
    const Outcome o = secreteOnce(false, c.m1m2);
    EXPECT_DOUBLE_EQ(o.ccl2, c.ccl2) << c.what;
    EXPECT_DOUBLE_EQ(o.tnf, 4 * c.ccl2) << c.what << ": TNF at the chemokines' factor";
    EXPECT_DOUBLE_EQ(o.il10, c.il10) << c.what;
    EXPECT_DOUBLE_EQ(o.kISynth, c.kISynth == same ? 7.5 : c.kISynth) << c.what;
    EXPECT_EQ(o.counted, c.counted) << c.what;
  }
}

TEST_F(MacSecretionTest, ActiveIL10FollowsTheBoundTNFR1)
{
  m->state = Mac::MAC_ACTIVE;
  m->surfBoundTNFR1 = 0.0;
  const Outcome none = secreteOnce(false, false);
  EXPECT_EQ(none.il10, 0.0) << "no TNF, no bound receptors, half-saturations 0: nothing, not 0 / 0";
  EXPECT_EQ(none.kISynth, 0.0);
  EXPECT_DOUBLE_EQ(none.ccl2, 1.0);

  Params& p = *ZereParam::getInstance();
  p.Core_Mac_halfSatIL10 = 1000.0;
  p.Molecular_IL10_Mac_halfSatIL10mRNA = 100.0;
  const double T = 6.02e23 * 1e-10 * 8e-12;  // TNF at its KD: half the 1000 receptors bound
  grid().setTNF(here, T);
  m->surfBoundTNFR1 = 100.0;
  const Outcome o = secreteOnce(false, false);
  // The secretion uses the 500 receptors bound at equilibrium with the TNF in the compartment,
  // which gives 8 x 500 / 1500, about 2.67.
  EXPECT_DOUBLE_EQ(o.il10, 8.0 * 500.0 / (500.0 + 1000.0));
  // The synthesis rate uses the cell's stored count of 100 bound receptors instead, against a
  // half-saturation of 100, hence one half of 10.
  EXPECT_DOUBLE_EQ(o.kISynth, 10.0 * 0.5);
}

TEST_F(MacSecretionTest, NFkBDrivenTranscriptionRates)
{
  struct Case
  {
    Mac::State state;
    double chem, rr;
    double il10;
  };
  // The pro factor 0.25 scales the M1 rates: 1.0 becomes 0.25 and 0.3 becomes 0.075. M2 expects
  // 9.0, the marker set before the call, because its branch does not write these rates.
  const Case cases[] = {
      {Mac::MAC_RESTING, 0.2, 0.0, 0.0},    {Mac::MAC_M0, 0.2, 0.0, 0.0},    {Mac::MAC_INFECTED, 1.0, 0.3, 7.0},
      {Mac::MAC_CINFECTED, 1.0, 1.0, 10.5}, {Mac::MAC_M1, 0.25, 0.075, 0.0}, {Mac::MAC_M2, 9.0, 9.0, 3.2},
  };
  for (const Case& c : cases)
  {
    m->state = c.state;
    m->m1m2ScalingFactorPro = 0.25;
    m->m1m2ScalingFactorAnti = 0.4;
    m->c1rChem = m->c1rTNF = m->c1rrChemTNF = 9.0;
    const Outcome o = secreteOnce(true, true);
    EXPECT_DOUBLE_EQ(m->c1rChem, c.chem) << Mac::_macStrings[c.state];
    EXPECT_DOUBLE_EQ(m->c1rTNF, c.chem) << Mac::_macStrings[c.state];
    EXPECT_DOUBLE_EQ(m->c1rrChemTNF, c.rr) << Mac::_macStrings[c.state];
    EXPECT_DOUBLE_EQ(o.il10, c.il10) << Mac::_macStrings[c.state];
    EXPECT_EQ(o.ccl2, 0.0) << "the NF-kB equations make the chemokines";
    EXPECT_EQ(o.counted, 1);
  }
}

TEST_F(MacSecretionTest, DeactivatedCellSecretesNothing)
{
  // An active cell would normally secrete, so the zeros below come from the deactivation time
  // alone.
  m->state = Mac::MAC_ACTIVE;
  m->deactivationTime = 3;
  // The rates start above 0 to show that a deactivated cell resets them and does not merely skip
  // the secretion.
  m->kSynth = m->kmRNA = m->kISynth = m->c1rChem = 1.0;
#if !YB_LEGACY
  grid().incTGFBActive(here, 10.0);
#endif
  for (bool nfkb : {false, true})
  {
    const Outcome o = secreteOnce(nfkb, false, TGFB_COARSE);
    EXPECT_EQ(o.ccl2 + o.tnf + o.il10, 0.0);
    EXPECT_EQ(o.kSynth + o.kmRNA + o.kISynth + m->c1rChem + m->c1rTNF + m->c1rrChemTNF, 0.0);
    EXPECT_EQ(o.counted, 0);
  }
#if !YB_LEGACY
  EXPECT_EQ(grid().getTGFBActive(here), 10.0) << "no TGF-beta bound";
#endif
  EXPECT_EQ(m->cumulativeBoundTGFB, 0.0);
}

TEST_F(MacSecretionTest, InvalidStates)
{
  // The states run from 0 to 8, so 9 is the first value outside them, and each of the two
  // secretion paths has to refuse it with its own message.
  m->state = static_cast<Mac::State>(9);
  EXPECT_EQ(errorOf([&] { secreteOnce(false, false); }), "Secretion Function - Invalid Macrophage State");
  EXPECT_EQ(errorOf([&] { secreteOnce(true, false); }), "NFkB Secretion Function - Invalid Macrophage State");
}

namespace
{
// Every value a secretion call may write: the layers at the cell's
// compartment with both scratch copies, the count and the cell's rates.
std::vector<double> secretionTrace(const YbGrid& grid, const Pos2D& p, const MacProbe& m)
{
  std::vector<double> v;
  const std::size_t j = grid.paddedIndex(p);
  for (int idx = YbGrid::TNF; idx <= YbGrid::LAST_MOLECULE; ++idx)
  {
    const auto layer = static_cast<YbGrid::GRID_IDX>(idx);
    // The scratch copies are traced too, since a write that missed one of them would surface only
    // in a later diffusion step.
    v.push_back(grid.molecule(layer)[j]);
    v.push_back(grid.moleculeU(layer)[j]);
    v.push_back(grid.moleculeV(layer)[j]);
  }
  v.push_back(grid.getNSecretions(p));
  // These seven rates stay at the end of the trace: the recipe test cuts off the last seven values
  // to compare them alone.
  for (double x : {m.kSynth, m.kmRNA, m.kISynth, m.c1rChem, m.c1rTNF, m.c1rrChemTNF, m.cumulativeBoundTGFB})
    v.push_back(x);
  return v;
}
}  // namespace

TEST_F(MacSecretionTest, AQuietCellChangesNothingOnItsSecondCall)
{
  Params& p = *ZereParam::getInstance();
  p.Core_LinkLogAlpha = -1.0;
  p.Core_LinkLogBeta = 0.5;
  int quiet = 0;
  for (int s = 0; s < Mac::NSTATES; ++s)
    for (bool NFkB : {false, true})
      for (bool nfkbDynamics : {false, true})
        for (TgfbrDynamicsMethod tgfb : {TGFB_NONE, TGFB_COARSE})
          for (int deactivation : {-1, 3})
          {
            m->state = static_cast<Mac::State>(s);
            m->NFkB = NFkB;
            m->deactivationTime = deactivation;
            // Combinations that make no promise are skipped; the count at the end shows that the
            // test did not skip too many.
            if (!m->secretesNothingMore(nfkbDynamics, tgfb))
              continue;
            ++quiet;
            // TNF and IL-10 are present, so a depletion or binding that still went on would change
            // them.
            grid().setTNF(here, 50.0);
            grid().setIl10(here, 20.0);
            StepSwitches sw;
#if !YB_LEGACY
            grid().setTGFBActive(here, 10.0);
            sw = tgfbSwitches(tgfb);
#endif
            sw.nfkbDynamics = nfkbDynamics;
            // The first call may still write, for example to reset rates, so the trace is taken
            // after it and compared with the one after the second call.
            m->secrete(grid(), sw, 1.0);
            const std::vector<double> first = secretionTrace(grid(), here, *m);
            m->secrete(grid(), sw, 1.0);
            EXPECT_EQ(secretionTrace(grid(), here, *m), first)
                << Mac::_macStrings[s] << " NFkB " << NFkB << " NF-kB dynamics " << nfkbDynamics << " TGF-beta " << tgfb
                << " deactivated " << (deactivation != -1);
          }
  // Deactivated: all 72 combinations; otherwise, without TGF-beta, resting
  // without NF-kB and M0 and dead without NF-kB dynamics (1 + 2 + 2), dead
  // with them (2).
  EXPECT_EQ(quiet, 72 + 5 + 2);

  m->state = Mac::MAC_RESTING;
  m->NFkB = false;
  m->deactivationTime = -1;
  EXPECT_TRUE(m->secretesNothingMore(false, TGFB_NONE));
  // 0 x infinity is not a number, so even a cell that secretes nothing would change the layers,
  // and the promise has to take the parameter into account.
  p.Core_depletionFractionIL10 = INFINITY;
  EXPECT_FALSE(m->secretesNothingMore(false, TGFB_NONE)) << "depleting nothing by infinity is a NaN";
}

TEST_F(MacSecretionTest, ARecipeDoesWhatALaterCallDoes)
{
  Params& p = *ZereParam::getInstance();
  p.Core_LinkLogAlpha = -1.0;
  p.Core_LinkLogBeta = 0.5;
  p.Core_IC50ChemokineIL10 = 1e-3;  // IL-10 above about 2.6e2 halves the chemokines
  p.Core_Mac_halfSatIL10 = 40.0;
  p.Core_estBoundFactorTNF = 0.7;
  m->surfTNFR1 = 1234.5;
  // Read once after the parameters above are set, because apply works with the rates it is handed.
  const SecretionRecipe::Rates rates = SecretionRecipe::Rates::read();
  // TNF and IL-10 of the compartment: nothing, plain, IL-10 over the cut,
  // negative, not a number, infinite.
  const double nan = std::nan("");
  // The odd values matter because the recipe has to follow the same branches and roundings as the
  // full call, also where comparisons with NaN are false.
  const std::vector<std::pair<double, double>> levels = {{0.0, 0.0}, {50.0, 20.0}, {3e4, 1e3},     {-3.0, -1.0},
                                                         {nan, 2.0}, {7.0, nan},   {INFINITY, 5.0}};
  int planned = 0;
  for (int s = 0; s < Mac::NSTATES; ++s)
    for (bool NFkB : {false, true})
      for (bool m1m2 : {false, true})
        for (int deactivation : {-1, 3})
        {
          m->state = static_cast<Mac::State>(s);
          m->NFkB = NFkB;
          m->deactivationTime = deactivation;
          SecretionRecipe r;
          // A refused plan is no failure: such a cell keeps using the full call.
          if (!m->planSecretion(grid(), m1m2, r))
            continue;
          ++planned;
          for (const auto& [tnf, il10] : levels)
          {
            grid().setTNF(here, tnf);
            grid().setIl10(here, il10);
            StepSwitches sw;
            sw.m1m2Dynamics = m1m2;
            m->secrete(grid(), sw, 3.0);
            // Saved after the first call and put back after the second, so that the recipe starts
            // from the same layers as the call it replaces. The time step of 3.0 has to match as
            // well.
            const mactest::SavedLayers before(grid(), here);
            const std::vector<double> first = secretionTrace(grid(), here, *m);
            m->secrete(grid(), sw, 3.0);
            const std::vector<double> called = secretionTrace(grid(), here, *m);
            before.restore(grid());
            r.apply(grid(), 3.0, rates);
            const std::string what = std::string(Mac::_macStrings[s]) + " NFkB " + std::to_string(NFkB) + " M1/M2 " +
                                     std::to_string(m1m2) + " TNF " + std::to_string(tnf) + " IL-10 " +
                                     std::to_string(il10);
            // Compares bit patterns, because NaN is unequal to itself and a plain comparison would
            // also let 0.0 pass for -0.0.
            EXPECT_EQ(mactest::bitsOf(secretionTrace(grid(), here, *m)), mactest::bitsOf(called)) << what;
            // The rates a later call writes are those of the first.
            EXPECT_EQ(mactest::bitsOf(std::vector<double>(called.end() - 7, called.end())),
                      mactest::bitsOf(std::vector<double>(first.end() - 7, first.end())))
                << what;
          }
        }
  // Resting with NF-kB (2), infected without the phenotype model (2),
  // chronically infected and active (4 each); never deactivated.
  EXPECT_EQ(planned, 12);

  m->state = Mac::MAC_ACTIVE;
  m->deactivationTime = -1;
  // The null entry is enough, as the plan is refused because the list is not empty; it is taken
  // out again before the cell is destroyed.
  m->intDelivery.push_back(nullptr);
  SecretionRecipe r;
  EXPECT_FALSE(m->planSecretion(grid(), false, r)) << "held particles release drug on every call";
  m->intDelivery.clear();
}
