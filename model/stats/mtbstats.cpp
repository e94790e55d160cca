/*
 * Sets up and empties the growth record of one population. The constructor fixes the histogram
 * lengths and the growth-rate range; reset leaves both alone, so the record can be refilled at
 * once.
 */
#include "model/stats/mtbstats.h"

#include "model/params/zereparam.h"

#include <algorithm>

MtbStats::MtbStats(const std::string& name, unsigned growthRateSamples, bool useFba, double minGrowthRate,
                   double maxGrowthRate, unsigned biomassSamples, unsigned reserveSamples)
  : _name(name),
    _minGrowthRate(minGrowthRate),
    _maxGrowthRate(maxGrowthRate),
    _growthRateStats(),
    _biomassStats(),
    _reserveStats(),
    _growthRateFreq(growthRateSamples, 0.0),
    _biomassRateFreq(biomassSamples, 0.0),
    _reserveRateFreq(reserveSamples, 0.0)
{
  // The range passed in is overwritten here, so it has no effect with useFba.
  if (useFba)
  {
    _minGrowthRate = _PARAM(Mtb_minGrowthBin);
    _maxGrowthRate = _PARAM(Mtb_maxGrowthBin);
  }
}

void MtbStats::reset()
{
  _growthRateStats = StatsAccumulator();
  _biomassStats = StatsAccumulator();
  _reserveStats = StatsAccumulator();
  // Filling instead of clearing keeps the number of bins.
  std::fill(_growthRateFreq.begin(), _growthRateFreq.end(), 0.0);
  std::fill(_biomassRateFreq.begin(), _biomassRateFreq.end(), 0.0);
  std::fill(_reserveRateFreq.begin(), _reserveRateFreq.end(), 0.0);
}
