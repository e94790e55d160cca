/*
 * Turns a base growth rate into the effective one, scaling by crowding and caseated neighbours
 * outside a macrophage and by the time step inside one.
 */
#include "model/mtb/mtbgrowthlaw.h"

#include "model/params/zereparam.h"

#include <algorithm>

double extracellularGrowthRate(double base, double count, int caseatedNeighbours)
{
  const double bound = _PARAM(Mtb_growthExtMtbBound);
  // With bound 100 and count 25, f is 0.75. The comparison also keeps a zero bound out of the
  // division for counts from 0 up.
  const double f = bound > count ? 1.0 - count / bound : 0.0;
  if (caseatedNeighbours < _PARAM(Mtb_Numbers_growthRateExtMtbCaseated))
    return base * f;
  if (caseatedNeighbours < _PARAM(Mtb_Numbers_noGrowthExtMtbCaseated))
    return (base / std::max(1, caseatedNeighbours)) * f;
  return 0.0;
}

double intracellularGrowthRate(double base, int time)
{
  const double start =
      static_cast<double>(_PARAM(Recruit_Prob_timeRecEnabled)) + _PARAM(Mtb_Numbers_growthRateFactorDelayIntMtb);
  if (static_cast<double>(time) >= start)
    return base * _PARAM(Mtb_Numbers_growthRateFactorPostAdaptiveIntMtb);
  return base;
}
