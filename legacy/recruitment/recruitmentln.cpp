// The legacy edition's part of the lymph-node recruitment: no dendritic
// cells nor fibroblasts; antigen reaches the lymph node with the macrophages
// newly exposed to bacteria.

#include "model/recruitment/recruitmentln.h"

#include "model/stats/stats.h"

int RecruitmentLn::getMacExposedToMtbDelta(const Stats& stats)
{
  const int now = stats.getMacExposedToMtb();
  const int delta = now - _prevMacExposedToMtb;
  _prevMacExposedToMtb = now;
  return delta;
}

int RecruitmentLn::fibroblastsAt(const YbGrid&, const Pos2D&)
{
  return 0;
}

bool RecruitmentLn::createdDCell(const StepContext&, const Pos2D&, int, int)
{
  return false;
}
