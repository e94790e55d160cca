#include "model/params/params.h"

#include <gtest/gtest.h>
#include "tests/support/modeltest.h"

#include <cmath>
#include <limits>
#include <memory>

namespace
{
// A set as a loader would leave it: the values a file gave, flagged as from the file.
class ComputeParams : public ModelTest
{
protected:
  std::unique_ptr<Params> makeSet(Pos2D dim)
  {
    auto p = std::make_unique<Params>(dim);
    given(p->Core_sourceDensity, p->Core_sourceDensity_desc, 0.2);
    given(p->DDTS_particleSize, p->DDTS_particleSize_desc, 2.0);
    given(p->DDTS_packingEfficiency, p->DDTS_packingEfficiency_desc, 0.5);
    given(p->DDTS_doseFractionGridSize, p->DDTS_doseFractionGridSize_desc, 100);
    given(p->DDTS_doseFraction, p->DDTS_doseFraction_desc, 0.001);
    given(p->DDTS_particleDoseZere, p->DDTS_particleDoseZere_desc, 1000000.0);
    return p;
  }

  template <class T>
  static void given(T& value, ParamDescriptor<T>& desc, T v)
  {
    value = v;
    desc._fromFile = true;
  }
};
}  // namespace

TEST_F(ComputeParams, RestingMacrophagesFromDensityOrNumber)
{
  struct Case
  {
    bool density;
    double densityValue;
    bool number;
    int numberValue;
    int expNumber;
    double expDensity;
  };
  const Case cases[] = {
      {true, 0.0105, false, 0, 105, 0.0105}, {true, 0.01234, false, 0, 123, 0.01234},
      {false, 0, true, 105, 105, 0.0105},    {false, 0, true, 250, 250, 0.025},
      {true, 0.02, true, 7, 200, 0.02},
  };
  for (const Case& c : cases)
  {
    auto p = makeSet(Pos2D(100, 100));
    if (c.density)
      given(p->Core_Mac_initDensity, p->Core_Mac_initDensity_desc, c.densityValue);
    if (c.number)
      given(p->Core_Mac_initNumber, p->Core_Mac_initNumber_desc, c.numberValue);
    p->computeParams();
    EXPECT_EQ(p->Core_Mac_initNumber, c.expNumber);
    EXPECT_DOUBLE_EQ(p->Core_Mac_initDensity, c.expDensity);
    // The derived member is not flagged as coming from the file.
    EXPECT_EQ(p->Core_Mac_initDensity_desc._fromFile, c.density);
    EXPECT_EQ(p->Core_Mac_initNumber_desc._fromFile, c.number);
  }
}

TEST_F(ComputeParams, MissingPairsAreReported)
{
  auto p = makeSet(Pos2D(100, 100));
  try
  {
    p->computeParams();
    FAIL();
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ(e.what(), "Initial resting macs not specified in parameter file");
  }

  p = std::make_unique<Params>(Pos2D(100, 100));
  given(p->Core_Mac_initNumber, p->Core_Mac_initNumber_desc, 105);
  try
  {
    p->computeParams();  // the source density has a default, which does not count
    FAIL();
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ(e.what(), "Sources not specified in parameter file");
  }
  EXPECT_DOUBLE_EQ(p->Core_Mac_initDensity, 0.0105) << "step 1 stays done";
}

TEST_F(ComputeParams, SourcesFromNumber)
{
  auto p = std::make_unique<Params>(Pos2D(50, 40));
  given(p->Core_Mac_initNumber, p->Core_Mac_initNumber_desc, 10);
  given(p->Core_nrSources, p->Core_nrSources_desc, 50);
  given(p->DDTS_particleSize, p->DDTS_particleSize_desc, 2.0);
  given(p->DDTS_doseFractionGridSize, p->DDTS_doseFractionGridSize_desc, 100);
  p->computeParams();
  EXPECT_DOUBLE_EQ(p->Core_sourceDensity, 0.025);
}

TEST_F(ComputeParams, DerivedThresholdsAndParticles)
{
  auto p = makeSet(Pos2D(100, 100));
  given(p->Core_Mac_initNumber, p->Core_Mac_initNumber_desc, 105);
  p->Mtb_Numbers_growthRateExtMtbCaseated = 77;  // overwritten whatever it was
  p->computeParams();
  EXPECT_EQ(p->Mtb_Numbers_growthRateExtMtbCaseated, 2);
  EXPECT_EQ(p->Mtb_Numbers_noGrowthExtMtbCaseated, 5);
  EXPECT_EQ(p->DDTS_maxAgentsPerCell, 500u);
  EXPECT_EQ(p->Core_nrSources, 2000);
  EXPECT_DOUBLE_EQ(p->DDTS_doseFraction, 0.001);
  EXPECT_EQ(p->DDTS_particleDose, 1000);

  auto q = makeSet(Pos2D(100, 100));
  given(q->Core_Mac_initNumber, q->Core_Mac_initNumber_desc, 105);
  q->DDTS_particleSize = 3.0;
  q->DDTS_packingEfficiency = 0.74;
  q->computeParams();
  EXPECT_EQ(q->DDTS_maxAgentsPerCell, 219u);
}

TEST_F(ComputeParams, DoseScalesWithGridArea)
{
  auto p = makeSet(Pos2D(200, 200));
  given(p->Core_Mac_initNumber, p->Core_Mac_initNumber_desc, 105);
  p->computeParams();
  EXPECT_DOUBLE_EQ(p->DDTS_doseFraction, 0.004);
  EXPECT_EQ(p->DDTS_particleDose, 4000);
  EXPECT_DOUBLE_EQ(p->doseFractionAsRead(), 0.001);
}

TEST_F(ComputeParams, UnusableInputsAreReportedNotTruncated)
{
  struct Case
  {
    const char* what;
    void (*spoil)(Params&);
    const char* fragment;
  };
  const Case cases[] = {
      {"zero particle size", [](Params& p) { p.DDTS_particleSize = 0.0; }, "DDTS.particleSize must be positive"},
      {"negative particle size", [](Params& p) { p.DDTS_particleSize = -1.0; }, "DDTS.particleSize must be positive"},
      {"zero dose grid", [](Params& p) { p.DDTS_doseFractionGridSize = 0; },
       "DDTS.doseFractionGridSize must be positive"},
      {"huge dose grid", [](Params& p) { p.DDTS_doseFractionGridSize = 100000; },
       "DDTS.doseFractionGridSize is too large"},
      {"NaN density", [](Params& p) { p.Core_Mac_initDensity = std::nan(""); }, "Core.Mac.initNumber"},
      {"huge dose", [](Params& p) { p.DDTS_particleDoseZere = 1e300; }, "DDTS.particleDose"},
      {"infinite efficiency", [](Params& p) { p.DDTS_packingEfficiency = std::numeric_limits<double>::infinity(); },
       "DDTS.maxAgentsPerCell"},
  };
  for (const Case& c : cases)
  {
    auto p = makeSet(Pos2D(100, 100));
    given(p->Core_Mac_initDensity, p->Core_Mac_initDensity_desc, 0.01);
    c.spoil(*p);
    try
    {
      p->computeParams();
      ADD_FAILURE() << c.what;
    }
    catch (const Params::DerivedValueError& e)
    {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("computeParams"), std::string::npos);
    }
  }
}

// The legacy edition recruits every T-cell kind at the Tgam thresholds; the
// simulator keeps each kind's own.
TEST_F(ComputeParams, TcellRecruitmentThresholdsPerEdition)
{
  auto p = makeSet(Pos2D(100, 100));
  given(p->Core_Mac_initNumber, p->Core_Mac_initNumber_desc, 105);
  given(p->Recruit_Prob_Tcell_Tgam_thresholdRecTNF, p->Recruit_Prob_Tcell_Tgam_thresholdRecTNF_desc, 1.0);
  given(p->Recruit_Prob_Tcell_Tcyt_thresholdRecTNF, p->Recruit_Prob_Tcell_Tcyt_thresholdRecTNF_desc, 2.0);
  given(p->Recruit_Prob_Tcell_Treg_thresholdRecTNF, p->Recruit_Prob_Tcell_Treg_thresholdRecTNF_desc, 3.0);
  given(p->Recruit_Prob_Tcell_Tgam_thresholdRecChemokine, p->Recruit_Prob_Tcell_Tgam_thresholdRecChemokine_desc, 1.0);
  given(p->Recruit_Prob_Tcell_Tcyt_thresholdRecChemokine, p->Recruit_Prob_Tcell_Tcyt_thresholdRecChemokine_desc, 2.0);
  given(p->Recruit_Prob_Tcell_Treg_thresholdRecChemokine, p->Recruit_Prob_Tcell_Treg_thresholdRecChemokine_desc, 3.0);
  p->computeParams();
  const double tcyt = LEGACY_EDITION ? 1.0 : 2.0;
  const double treg = LEGACY_EDITION ? 1.0 : 3.0;
  EXPECT_EQ(p->Recruit_Prob_Tcell_Tgam_thresholdRecTNF, 1.0);
  EXPECT_EQ(p->Recruit_Prob_Tcell_Tcyt_thresholdRecTNF, tcyt);
  EXPECT_EQ(p->Recruit_Prob_Tcell_Treg_thresholdRecTNF, treg);
  EXPECT_EQ(p->Recruit_Prob_Tcell_Tgam_thresholdRecChemokine, 1.0);
  EXPECT_EQ(p->Recruit_Prob_Tcell_Tcyt_thresholdRecChemokine, tcyt);
  EXPECT_EQ(p->Recruit_Prob_Tcell_Treg_thresholdRecChemokine, treg);
}
