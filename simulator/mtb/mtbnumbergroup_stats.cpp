// Growth-rate statistics of bacteria kept as counts.
#include "model/mtb/mtbnumbergroup.h"

#include "model/mtb/nutrients.h"
#include "model/stats/mtbstats.h"
#include "model/stats/stats.h"

namespace
{
// The group's rate once into the accumulator, its weight into the rate's bin.
// The bin is taken over the record's own histogram, so a record whose length
// differs from the sample count is never written past its end.
void addSample(MtbStats& record, double rate, double weight)
{
  std::vector<double>& freq = record.getGrowthRateFreq();
  const int idx = MtbGroup::growthRateHistogramIndex("MtbNumberGroup::updateMtbStats", rate, record.getName(),
                                                     record.getMinGrowthRate(), record.getMaxGrowthRate(),
                                                     static_cast<int>(freq.size()));
  if (idx < 0)
    return;
  freq[static_cast<std::size_t>(idx)] += weight;
  record.getGrowthRateStats()(rate);
}
}  // namespace

void MtbNumberGroup::updateMtbStats(Stats& stats, MtbStats& mtbStats)
{
  const double active = getCount(MtbStateDef::MTB_ACTIVE);
  if (stats.getGrowthRateSamples() < 1 || active <= 0.0)
    return;
  const double rate = getGrowthRate(Nutrients(0.0, 0.0, 0.0), true, 0.0);
  addSample(mtbStats, rate, active);
  addSample(stats.getMtbStatsTotal(), rate, active);
}
