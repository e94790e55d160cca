/*
 * Compares the molecule values of one compartment with the recruitment parameters and sets one
 * flag per cell kind; three kinds are decided here by OR-ed threshold tests, tgam by
 * RecruitmentBase.
 */
#include "vis/recruitmentreach.h"

#include "model/core/sigfigcmp.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/recruitment/recruitmentbase.h"

bool reachesThreshold(double value, double threshold)
{
  return SigFigCmp::compare(value, threshold) >= 0;
}

RecruitmentReach recruitmentReach(const YbGrid& grid, const Pos2D& p)
{
  // The chemokine thresholds apply to CCL2 as they stand; r5 and r9 rescale them for CCL5 and
  // CXCL9. With r5 at 0.5, a threshold of 100 is reached by a CCL5 value of 50.
  const double r5 = _PARAM(Core_Mac_dCCL5) / _PARAM(Core_Mac_dCCL2);
  const double r9 = _PARAM(Core_Mac_dCXCL9) / _PARAM(Core_Mac_dCCL2);
  const double ccl2 = grid.getCCL2(p);
  const double ccl5 = grid.getCCL5(p);
  const double cxcl9 = grid.getCXCL9(p);
  const double tnf = grid.getTNF(p);

  RecruitmentReach reach;
  const double macChemokine = _PARAM(Recruit_Prob_Mac_thresholdRecChemokine);
  reach.mac = reachesThreshold(ccl2, macChemokine) || reachesThreshold(ccl5, macChemokine * r5) ||
              reachesThreshold(tnf, _PARAM(Recruit_Prob_Mac_thresholdRecTNF));
  // Needed only as an argument of the call below; the result ignores it.
  double score = 0;
  reach.tgam = RecruitmentBase::TgamThresholdRec(grid, p, score);
  const double tcytChemokine = _PARAM(Recruit_Prob_Tcell_Tcyt_thresholdRecChemokine);
  reach.tcyt = reachesThreshold(ccl5, r5 * tcytChemokine) ||
               reachesThreshold(tnf, _PARAM(Recruit_Prob_Tcell_Tcyt_thresholdRecTNF)) ||
               reachesThreshold(cxcl9, tcytChemokine * r9);
  reach.treg = reachesThreshold(ccl5, r5 * _PARAM(Recruit_Prob_Tcell_Treg_thresholdRecChemokine)) ||
               reachesThreshold(tnf, _PARAM(Recruit_Prob_Tcell_Treg_thresholdRecTNF));
  return reach;
}
