#include "model/agentbase/agent.h"

#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/agent/agentsecretiontestsupport.h"
#include "tests/model/agent/testagents.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <memory>

using testagents::TestAgent;

TEST_F(AgentSecretionTest, SecTNF)
{
  // rate 2, level 0.5, extra 0.25, dt 6, bases 10 (kSynth) and 4 (kmRNA):
  // undepleted rates 7.5 and 3, amount (1 + 0.5) x 6 = 9.
  struct Case
  {
    const char* what;
    bool tnfrDynamics;
    bool depletion;
    double fraction;
    TgfbrDynamicsMethod tgfb;
    double cumulativeTGFB;
    bool nfkbDriven;
    double nfkbLevel;
    double il10;
    double kSynth;
    double kmRNA;
    double secreted;
  } const cases[] = {
      {"plain", false, false, 0.25, TGFB_NONE, 0, false, 0, 0, 7.5, 3, 9},
      {"receptor dynamics: rates only", true, false, 0.25, TGFB_NONE, 0, false, 0, 0, 7.5, 3, 0},
      {"receptor dynamics with depletion", true, true, 0.25, TGFB_NONE, 0, false, 0, 0, 7.5, 3, 0},
      {"depletion, a quarter", false, true, 0.25, TGFB_NONE, 0, false, 0, 0, 7.5, 3, 2.25},
      {"depletion with fraction 0", false, true, 0.0, TGFB_NONE, 0, false, 0, 0, 0, 0, 0},
      {"NF-kB level below 0", false, false, 0.25, TGFB_NONE, 0, true, -1.0, 0, 2.5, 1, 3},
      {"NF-kB level 2", false, false, 0.25, TGFB_NONE, 0, true, 2.0, 0, 22.5, 9, 27},
      {"TGF-beta ignored without the method", false, false, 0.25, TGFB_NONE, 1500.0, false, 0, 0, 7.5, 3, 9},
      {"IL-10 at 10^-alpha halves the amount", false, false, 0.25, TGFB_NONE, 0, false, 0, 100.0, 7.5, 3, 4.5},
      YB_ROW_IN(SIM,
                {"TGF-beta saturated halves the level", false, false, 0.25, TGFB_COARSE, 1500.0, false, 0, 0, 5, 2, 6},
                {"TGF-beta a quarter of max", false, false, 0.25, TGFB_COARSE, 250.0, false, 0, 0, 6.25, 2.5, 7.5})};
  for (const Case& c : cases)
  {
    SetUp();
    ZereParam::getInstance()->Core_depletionFractionTNF = c.fraction;
    agent->cumulativeBoundTGFB = c.cumulativeTGFB;
    grid().setIl10(here, c.il10);
    grid().setTNF(here, 5.0);
    offsetScratch(YbGrid::TNF);
    agent->secTNF(grid(), 6.0, 0.5, here, c.tnfrDynamics, c.depletion, 10.0, 4.0, 2.0, agent->kmRNA, agent->kSynth,
                  c.tgfb, c.nfkbDriven, c.nfkbLevel, 0.25);
    EXPECT_DOUBLE_EQ(agent->kSynth, c.kSynth) << c.what;
    EXPECT_DOUBLE_EQ(agent->kmRNA, c.kmRNA) << c.what;
    EXPECT_DOUBLE_EQ(layer(YbGrid::TNF) - 5.0, c.secreted) << c.what;
  }
}

TEST_F(AgentSecretionTest, SecIL10)
{
  // rate 3, level 0.5, extra 0.5, dt 2, base 8: amount 6, rate 8.
  struct Case
  {
    const char* what;
    bool receptorDynamics;
    bool depletion;
    double fraction;
    bool nfkbDriven;
    double nfkbLevel;
    double kISynth;
    double secreted;
  } const cases[] = {
      {"plain", false, false, 0.5, false, 0, 8, 6},
      {"receptor dynamics: nothing secreted", true, false, 0.5, false, 0, 8, 0},
      {"depletion scales amount and rate", false, true, 0.5, false, 0, 4, 3},
      {"depletion with receptor dynamics still secretes", true, true, 0.5, false, 0, 4, 3},
      {"depletion with fraction 0", false, true, 0.0, false, 0, 0, 0},
      {"NF-kB level 2", false, false, 0.5, true, 2.0, 20, 15},
      {"NF-kB level below 0", false, false, 0.5, true, -3.0, 4, 3},
  };
  for (const Case& c : cases)
  {
    SetUp();
    ZereParam::getInstance()->Core_depletionFractionIL10 = c.fraction;
    grid().setIl10(here, 1.0);
    offsetScratch(YbGrid::IL10);
    agent->secIL10(grid(), 2.0, 0.5, here, c.receptorDynamics, c.depletion, 8.0, 3.0, agent->kISynth, c.nfkbDriven,
                   c.nfkbLevel, 0.5);
    EXPECT_DOUBLE_EQ(agent->kISynth, c.kISynth) << c.what;
    EXPECT_DOUBLE_EQ(layer(YbGrid::IL10) - 1.0, c.secreted) << c.what;
  }
}

TEST_F(AgentSecretionTest, SecChemokinesHalvedAboveTheIL10Threshold)
{
  // Rates 1, 2, 3 at level 1 for 10 s: 10, 20, 30 molecules.
  const double il10 = 2.0e6;
  const double ngPerMl = il10 * 18600 * 1e6 / 4.816e12;
  struct Case
  {
    const char* what;
    double ic50;
    double factor;
  } const cases[] = {
      {"below the threshold", ngPerMl * 2, 1.0},
      {"exactly at it", ngPerMl, 1.0},
      {"above it", ngPerMl / 2, 0.5},
  };
  for (const Case& c : cases)
  {
    SetUp();
    ZereParam::getInstance()->Core_IC50ChemokineIL10 = c.ic50;
    grid().setIl10(here, il10);
    offsetScratch(YbGrid::CCL2);
    offsetScratch(YbGrid::CCL5);
    offsetScratch(YbGrid::CXCL9);
    agent->secChemokines(grid(), 10.0, 1.0, here, 1.0, 2.0, 3.0, false, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(layer(YbGrid::CCL2), 10.0 * c.factor) << c.what;
    EXPECT_DOUBLE_EQ(layer(YbGrid::CCL5), 20.0 * c.factor) << c.what;
    EXPECT_DOUBLE_EQ(layer(YbGrid::CXCL9), 30.0 * c.factor) << c.what;
  }

  // NF-kB driven with extra: (r x 0.5 + 0.5 x r) x dt.
  SetUp();
  agent->secChemokines(grid(), 10.0, 7.0, here, 1.0, 2.0, 3.0, true, 0.5, 0.5);
  EXPECT_DOUBLE_EQ(grid().getCCL2(here), 10.0);
  EXPECT_DOUBLE_EQ(grid().getCXCL9(here), 30.0);
}

TEST_F(AgentSecretionTest, SecNFkB)
{
  agent->secNFkB(2.0, 3.0, 4.0, agent->c1rChem, agent->c1rTNF, agent->c1rrChemTNF, false, 9.0, 0.5);
  EXPECT_EQ(agent->c1rChem, 3.0);
  EXPECT_EQ(agent->c1rTNF, 4.5);
  EXPECT_EQ(agent->c1rrChemTNF, 6.0);

  // A negative level drives nothing: only the extra term is left.
  agent->secNFkB(2.0, 3.0, 4.0, agent->c1rChem, agent->c1rTNF, agent->c1rrChemTNF, true, -1.0, 0.5);
  EXPECT_EQ(agent->c1rChem, 1.0);
  EXPECT_EQ(agent->c1rTNF, 1.5);
  EXPECT_EQ(agent->c1rrChemTNF, 2.0);

  agent->secNFkB(2.0, 3.0, 4.0, agent->c1rChem, agent->c1rTNF, agent->c1rrChemTNF, true, 2.0, 0.0);
  EXPECT_EQ(agent->c1rChem, 4.0);
  EXPECT_EQ(agent->c1rTNF, 6.0);
  EXPECT_EQ(agent->c1rrChemTNF, 8.0);
}

TEST_F(AgentSecretionTest, SolveDegradation)
{
  // Dissociation constants that come to 100 molecules per compartment, 100
  // molecules present: half the receptors are bound.
  Params& p = *ZereParam::getInstance();
  p.Molecular_TNF_KD1 = 100.0 / 4.816e12;
  p.Molecular_TNF_KD2 = 100.0 / 4.816e12;
  p.Molecular_IL10_IkD = 100.0 / 4.816e12;
  p.Core_estBoundFactorTNF = 1.0;
  p.Core_estBoundFactorIL10 = 1.0;
  p.Core_estConsRateTNF = 0.01;
  p.Core_estConsRateIL10 = 0.01;

  struct Case
  {
    const char* what;
    bool tnfrDynamics;
    bool il10rDynamics;
    double consRate;
    double tnf;
    double il10;
  } const cases[] = {
      // b1 = 20, b2 = 10: 0.01 x 30 x 2 = 0.6 TNF; b = 20: 0.4 IL-10.
      {"both taken up", false, false, 0.01, 99.4, 99.6},
      {"TNF receptor dynamics", true, false, 0.01, 100.0, 99.6},
      {"IL-10 receptor dynamics", false, true, 0.01, 99.4, 100.0},
      {"both dynamics: nothing", true, true, 0.01, 100.0, 100.0},
      {"uptake beyond what is there stops at 0", false, false, 1000.0, 0.0, 0.0},
  };
  for (const Case& c : cases)
  {
    grid().setTNF(here, 100.0);
    grid().setIl10(here, 100.0);
    offsetScratch(YbGrid::TNF);
    offsetScratch(YbGrid::IL10);
    p.Core_estConsRateTNF = c.consRate;
    p.Core_estConsRateIL10 = c.consRate;
    agent->solveDegradation(grid(), 2.0, c.tnfrDynamics, c.il10rDynamics, 40.0, 20.0, 40.0);
    EXPECT_NEAR(layer(YbGrid::TNF), c.tnf, 1e-9) << c.what;
    EXPECT_NEAR(layer(YbGrid::IL10), c.il10, 1e-9) << c.what;
  }

  // No TNF: no change.
  grid().setTNF(here, 0.0);
  offsetScratch(YbGrid::TNF);
  agent->solveDegradation(grid(), 2.0, false, true, 40.0, 20.0, 40.0);
  EXPECT_EQ(layer(YbGrid::TNF), 0.0);
}

TEST_F(AgentSecretionTest, ConsumeO2)
{
  // K = 0.125 / 1000 x 8e-12 / 1e-15 = 1 and V = 1: from 3, 3 / 4 x 2 = 1.5 is taken.
  Params& p = *ZereParam::getInstance();
  p.Fba_O2_kmaO2 = 0.125;
  p.Fba_O2_VmaO2 = 1e-15;
  grid().setO2(here, 3.0);
  offsetScratch(YbGrid::O2);
  agent->consumeO2(grid(), 2.0);
  EXPECT_NEAR(layer(YbGrid::O2), 1.5, 1e-12);

  // More than is there: the layer stops at 0 and the copies fall by the old value.
  const std::size_t j = grid().paddedIndex(here);
  const double u = grid().moleculeU(YbGrid::O2)[j];
  const double old = grid().getO2(here);
  p.Fba_O2_VmaO2 = 1e-12;
  agent->consumeO2(grid(), 2.0);
  EXPECT_EQ(grid().getO2(here), 0.0);
  EXPECT_DOUBLE_EQ(grid().moleculeU(YbGrid::O2)[j], u - old);
}
