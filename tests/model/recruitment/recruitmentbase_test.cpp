/*
 * Checks what RecruitmentBase gives its derived strategies: the Tgam threshold test at a grid
 * position, the turning of recruitment counts into rates, and the answers of a strategy that has
 * no submodel. The first two are static and are called directly; ProbLike exists to provide an
 * object for the third. The fixture fixes the thresholds and the comparison precision that the
 * worked numbers rest on.
 */
#include "model/recruitment/recruitmentbase.h"

#include "model/core/agenttype.h"
#include "model/core/sigfigcmp.h"
#include "model/grid/ybgrid.h"
#include "model/recruitment/submodeloptions.h"
#include "model/stats/stats.h"
#include "tests/support/editionbuild.h"
#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class ProbLike : public RecruitmentBase
{
public:
  RecruitmentMethod getMethod() const override { return RECR_PROB; }
  void recruit(const StepContext&, int, bool, bool) override {}
  RecruitmentBase* clone() const override { return new ProbLike(*this); }
};

class RecruitmentBaseTest : public ModelTest
{
protected:
  RecruitmentBaseTest() : grid(Pos2D(5, 5), 2, false, false, false)
  {
    // The precision is set on the class, not on an object, so it is fixed here before any
    // comparison is made.
    SigFigCmp::setSigFig(7);
    Params& p = params();
    p.Core_Mac_dCCL2 = 2.0;
    p.Core_Mac_dCCL5 = 1.0;   // CCL5 thresholds at half those of CCL2
    p.Core_Mac_dCXCL9 = 4.0;  // CXCL9 thresholds at twice
    // This is the CCL2 threshold; the others scale by the ratio to dCCL2. CCL5 gets 100 x 1/2 = 50
    // and CXCL9 100 x 4/2 = 200, and the half-saturation of 10 becomes 20 for CXCL9.
    p.Recruit_Prob_Tcell_Tgam_thresholdRecChemokine = 100.0;
    p.Recruit_Prob_Tcell_Tgam_recruitmentHalfSatChemokine = 10.0;
    p.Recruit_Prob_Tcell_Tgam_thresholdRecTNF = 50.0;
    p.Recruit_Prob_Tcell_Tgam_recruitmentHalfSatTNF = 3.0;
  }

  YbGrid grid;
  const Pos2D p{2, 3};
};
}  // namespace

TEST_F(RecruitmentBaseTest, TgamThreshold)
{
  // Starts at -1 to show that a failed test still writes 0 to the output.
  double out = -1.0;
  EXPECT_FALSE(RecruitmentBase::TgamThresholdRec(grid, p, out));
  EXPECT_EQ(out, 0.0);

  grid.setTNF(p, 53.0);
  EXPECT_TRUE(RecruitmentBase::TgamThresholdRec(grid, p, out));
  // The excess over the threshold is 53 - 50 = 3, which gives 3 / (3 + 3) = 0.5, and TNF weighs
  // one third.
  EXPECT_EQ(out, 0.16666666666666666);

  // Each chemokine against its scaled threshold; at the threshold a molecule
  // reaches it with a term of 0.
  grid.setTNF(p, 0.0);
  grid.setCCL5(p, 50.0);
  EXPECT_TRUE(RecruitmentBase::TgamThresholdRec(grid, p, out));
  EXPECT_EQ(out, 0.0);
  grid.setCCL5(p, 49.99);
  EXPECT_FALSE(RecruitmentBase::TgamThresholdRec(grid, p, out));
  grid.setCCL5(p, 0.0);
  grid.setCXCL9(p, 220.0);  // (220 - 200) x 2/9 / (20 + 20)
  EXPECT_TRUE(RecruitmentBase::TgamThresholdRec(grid, p, out));
  EXPECT_DOUBLE_EQ(out, 20.0 * 2.0 / 9.0 / 40.0);
  grid.setCXCL9(p, 0.0);
  grid.setCCL2(p, 110.0);  // 10 x 2/9 / 20
  EXPECT_TRUE(RecruitmentBase::TgamThresholdRec(grid, p, out));
  EXPECT_DOUBLE_EQ(out, 10.0 * 2.0 / 9.0 / 20.0);
  // Equal at seven figures counts as reached, even a hair below.
  params().Recruit_Prob_Tcell_Tgam_thresholdRecChemokine = 149.999995;
  // Cut to seven figures, this value and the threshold are both 149.9999, so it passes, though the
  // excess of -0.000005 makes the term slightly negative. 149.9998 differs in the seventh figure
  // and fails.
  grid.setCCL2(p, 149.99999);
  EXPECT_TRUE(RecruitmentBase::TgamThresholdRec(grid, p, out));
  EXPECT_LT(out, 0.0);
  grid.setCCL2(p, 149.9998);
  EXPECT_FALSE(RecruitmentBase::TgamThresholdRec(grid, p, out));
}

TEST_F(RecruitmentBaseTest, RecruitmentRates)
{
  Stats stats = editionbuild::stats(10, false, false, 10, 10);
  // Rates for the kinds up to Treg only; the legacy edition numbers its kinds
  // without dendritic cells and fibroblasts.
  const int treg = static_cast<int>(AgentType::Treg);
  for (int i = 0; i < AGENT_TYPE_COUNT; ++i)
  {
    // Each kind gets its own multiple, so a rate stored under the wrong kind shows. Divided by 3,
    // kind 0 gives 2, 1 and 1/3.
    stats.setNrRec(i, 6 * (i + 1));
    stats.setNrRecCognate(i, 3 * (i + 1));
    stats.setNrRecNonCognate(i, i + 1);
    // -1 marks a rate as untouched; the kinds after Treg must still hold it at the end.
    stats.setRecRate(i, -1.0);
  }
  RecruitmentBase::updateRecruitmentRates(3, stats);
  for (int i = 0; i <= treg; ++i)
  {
    EXPECT_EQ(stats.getRecRate(i), 2.0 * (i + 1));
    EXPECT_EQ(stats.getRecRateCognate(i), 1.0 * (i + 1));
    EXPECT_EQ(stats.getRecRateNonCognate(i), (i + 1) / 3.0);
  }
  for (int i = treg + 1; i < AGENT_TYPE_COUNT; ++i)
    EXPECT_EQ(stats.getRecRate(i), -1.0);

  stats.setNrRecNonCognate(0, 0);
  RecruitmentBase::updateRecruitmentRates(0, stats);
  // The division is done in floating point, so a divisor of 0 gives 6 / 0 = infinity and 0 / 0 =
  // NaN.
  EXPECT_TRUE(std::isinf(stats.getRecRate(0)));
  EXPECT_TRUE(std::isnan(stats.getRecRateNonCognate(0)));
}

TEST_F(RecruitmentBaseTest, NoSubmodel)
{
  ProbLike strategy;
  SubmodelOptions options;
  // The strategy's own getMethod supplies the name at the end of the message.
  EXPECT_EQ(errorOf([&] { strategy.applySubmodelOptions(options); }),
            "Attempt to apply submodel options for a non-submodel recruitment method of RECR_PROB");
  EXPECT_EQ(errorOf([&] { strategy.setupRecruitmentStats(options, 0, false); }),
            "Attempt to setup submodel recruitment statistics for a non-submodel recruitment method of RECR_PROB");
  EXPECT_TRUE(strategy.getSubmodelCsvFileNames().empty());
}
