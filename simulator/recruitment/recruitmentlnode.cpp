// The simulator's part of the lymph-node model: antigen arrives with the
// dendritic cells, and cells recruited outside the granuloma are counted.

#include "model/recruitment/recruitmentlnode.h"

#include "model/params/zereparam.h"
#include "model/stats/stats.h"

void RecruitmentLnODE::addArrivedAntigen(const StepContext& context)
{
  const int n = getDCellsFromLymphatics(context);
  if (n >= 1)
    _odeInitialConditions[APC] += _PARAM(Recruit_ODE_scalingZere) * _PARAM(Recruit_ODE_scalingMDC) * n;
}

void RecruitmentLnODE::updateExtraGranulomaStats(Stats& stats, AgentType type, bool cognate) const
{
  const int i = static_cast<int>(type);
  stats.incNrRecruitedExtraGran(i);
  if (cognate)
  {
    stats.incNrRecruitedCognateExtraGran(i);
    stats.incNrRecCognateExtraGran(i);
  }
  else
  {
    stats.incNrRecruitedNonCognateExtraGran(i);
    stats.incNrRecNonCognateExtraGran(i);
  }
  stats.incNrRecExtraGran(i);
}
