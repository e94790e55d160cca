// The legacy edition's part of the lymph-node model: antigen arrives with
// the macrophages newly exposed to bacteria; the record keeps no counts
// outside the granuloma.

#include "model/recruitment/recruitmentlnode.h"

#include "model/agentbase/stepcontext.h"
#include "model/params/zereparam.h"

void RecruitmentLnODE::addArrivedAntigen(const StepContext& context)
{
  const int n = getMacExposedToMtbDelta(context.previousStats);
  if (n > 0)
    _odeInitialConditions[APC] += n * _PARAM(Recruit_ODE_scalingZere) * _PARAM(Recruit_ODE_scalingMDC);
}

void RecruitmentLnODE::updateExtraGranulomaStats(Stats&, AgentType, bool) const {}
