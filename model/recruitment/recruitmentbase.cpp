/*
 * Supplies what recruitment strategies share: submodel hooks that throw unless overridden, the
 * rates per time step, and the Tgam threshold test. The test reads its parameters on each call and
 * takes the concentrations from the grid.
 */
#include "model/recruitment/recruitmentbase.h"

#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <sstream>
#include <stdexcept>

void RecruitmentBase::applySubmodelOptions(const SubmodelOptions&)
{
  std::ostringstream msg;
  msg << "Attempt to apply submodel options for a non-submodel recruitment method of " << getMethod();
  throw std::runtime_error(msg.str());
}

void RecruitmentBase::setupRecruitmentStats(SubmodelOptions&, int, bool)
{
  std::ostringstream msg;
  msg << "Attempt to setup submodel recruitment statistics for a non-submodel recruitment method of " << getMethod();
  throw std::runtime_error(msg.str());
}

void RecruitmentBase::updateRecruitmentRates(int time, Stats& stats)
{
  // In double, so that 3 recruits in 2 steps give a rate of 1.5.
  const double t = static_cast<double>(time);
  for (int i = 0; i <= static_cast<int>(AgentType::Treg); ++i)
  {
    stats.setRecRate(i, stats.getNrRec(i) / t);
    stats.setRecRateCognate(i, stats.getNrRecCognate(i) / t);
    stats.setRecRateNonCognate(i, stats.getNrRecNonCognate(i) / t);
  }
}

bool RecruitmentBase::TgamThresholdRec(const YbGrid& grid, const Pos2D& pos, double& out)
{
  // Chemokine thresholds are given for CCL2 and scaled for the others: at a ratio of 2, a
  // threshold of 5 becomes 10.
  const double rCCL5 = _PARAM(Core_Mac_dCCL5) / _PARAM(Core_Mac_dCCL2);
  const double rCXCL9 = _PARAM(Core_Mac_dCXCL9) / _PARAM(Core_Mac_dCCL2);
  const double thC = _PARAM(Recruit_Prob_Tcell_Tgam_thresholdRecChemokine);
  const double thT = _PARAM(Recruit_Prob_Tcell_Tgam_thresholdRecTNF);
  const double hC = _PARAM(Recruit_Prob_Tcell_Tgam_recruitmentHalfSatChemokine);
  const double hT = _PARAM(Recruit_Prob_Tcell_Tgam_recruitmentHalfSatTNF);

  // Must start false, since thresholdTerm only ever sets it. The weights add up to 1 (three times
  // 2/9 plus 1/3); a CCL2 excess equal to hC contributes half its weight, 1/9.
  bool reached = false;
  const double ccl5 = thresholdTerm(grid.getCCL5(pos), rCCL5 * thC, rCCL5 * hC, 2.0 / 9.0, reached);
  const double tnf = thresholdTerm(grid.getTNF(pos), thT, hT, 1.0 / 3.0, reached);
  const double cxcl9 = thresholdTerm(grid.getCXCL9(pos), rCXCL9 * thC, rCXCL9 * hC, 2.0 / 9.0, reached);
  const double ccl2 = thresholdTerm(grid.getCCL2(pos), thC, hC, 2.0 / 9.0, reached);
  out = ccl5 + tnf + cxcl9 + ccl2;
  return reached;
}
