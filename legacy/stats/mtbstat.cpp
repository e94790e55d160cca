/*
 * Turns the start-up switches and the requested counts into the bin settings of the bacterial
 * histograms. The constructor zeroes what may stay unused, then checks each count it keeps. The
 * growth bounds come from the parameters, so these must be filled in before a record is built.
 */
#include "legacy/stats/mtbstat.h"

#include "model/params/zereparam.h"

#include <iostream>
#include <stdexcept>

namespace
{
void checkCount(int count, const char* what)
{
  if (count >= 1)
    return;
  std::cerr << std::endl
            << "*** ERROR: invalid mtb number of " << what << " samples of " << count << ", it should be >= 1."
            << std::endl
            << std::endl;
  throw std::runtime_error("Fatal error");
}
}  // namespace

MtbStat::MtbStat(unsigned growthRateSamples_, bool fba, bool mtbAsAgents, unsigned biomassSamples_,
                 unsigned reserveSamples_)
  : growthRateSamples(static_cast<int>(growthRateSamples_)),
    biomassSamples(0),
    reserveSamples(0),
    minExtGrowthRate(0),
    maxExtGrowthRate(0),
    minIntGrowthRate(0),
    maxIntGrowthRate(0),
    minTotGrowthRate(0),
    maxTotGrowthRate(0)
{
  checkCount(growthRateSamples, "random growth");

  if (fba || mtbAsAgents)
  {
    minExtGrowthRate = minIntGrowthRate = _PARAM(Mtb_minGrowthBin);
    maxExtGrowthRate = maxIntGrowthRate = _PARAM(Mtb_maxGrowthBin);
  }
  else
  {
    minExtGrowthRate = _PARAM(Mtb_Numbers_growthRateExtMtbMin);
    maxExtGrowthRate = _PARAM(Mtb_Numbers_growthRateExtMtbMax);
    minIntGrowthRate = _PARAM(Mtb_Numbers_growthRateIntMtbMin);
    maxIntGrowthRate = _PARAM(Mtb_Numbers_growthRateIntMtbMax);
  }
  // The all-bacteria range spans both others: bounds of 0 to 2 outside and 1 to 5 inside give 0 to
  // 5.
  minTotGrowthRate = minExtGrowthRate < minIntGrowthRate ? minExtGrowthRate : minIntGrowthRate;
  maxTotGrowthRate = maxExtGrowthRate > maxIntGrowthRate ? maxExtGrowthRate : maxIntGrowthRate;

  if (mtbAsAgents)
  {
    // Converted before the check, so an unsigned count beyond the int range turns negative and is
    // refused.
    biomassSamples = static_cast<int>(biomassSamples_);
    checkCount(biomassSamples, "biomass");
  }
  if (fba || mtbAsAgents)
  {
    reserveSamples = static_cast<int>(reserveSamples_);
    checkCount(reserveSamples, "reserve");
  }
}
