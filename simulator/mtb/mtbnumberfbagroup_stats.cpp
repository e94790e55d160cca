// Reserve, biomass and growth-rate statistics of counted bacteria with metabolism.
#include "model/mtb/mtbnumberfbagroup.h"

#include "model/mtb/mtbhistogrambin.h"
#include "model/params/zereparam.h"
#include "model/stats/mtbstats.h"
#include "model/stats/stats.h"

#include <vector>

namespace
{
using mtbhistogram::addToBin;
using mtbhistogram::clampedBin;

const char* const WHERE = "MtbNumberFbaGroup::updateMtbStats";

void addGrowthRate(MtbStats& record, double rate, double weight, bool nonPositiveInBinZero)
{
  std::vector<double>& freq = record.getGrowthRateFreq();
  const int idx = nonPositiveInBinZero && !(rate > 0.0)
                      ? 0
                      : MtbGroup::growthRateHistogramIndex(WHERE, rate, record.getName(), record.getMinGrowthRate(),
                                                           record.getMaxGrowthRate(), static_cast<int>(freq.size()));
  if (idx < 0 || freq.empty())
    return;
  freq[static_cast<std::size_t>(idx)] += weight;
  record.getGrowthRateStats()(rate);
}
}  // namespace

void MtbNumberFbaGroup::updateMtbStats(Stats& stats, MtbStats& mtbStats)
{
  MtbStats& total = stats.getMtbStatsTotal();
  const double n = mtb[MtbStateDef::MTB_ACTIVE];

  const int reserveBins = stats.getReserveSamples();
  if (reserveBins > 0 && n > 0.0)
  {
    const double p = reserve / n;
    const int bin = reserve > 0.0 ? clampedBin(reserveBins * p / _PARAM(Mtb_Agents_maxReserve), reserveBins) : 0;
    for (MtbStats* record : {&mtbStats, &total})
    {
      addToBin(record->getReserveRateFreq(), bin, n);
      record->getReserveStats()(p);
    }
  }

  const int biomassBins = stats.getBiomassSamples();
  if (biomassBins > 0 && n > 0.0)
  {
    const double b = getBiomassCount();
    const double death = _PARAM(Mtb_Agents_deathThreshold);
    // Clamped at 0 too: with a death threshold above the biomass per
    // bacterium (1) the position is negative.
    const int bin = b > 0.0 ? clampedBin(biomassBins * (b / n - death) / (_PARAM(Mtb_Agents_divisionThreshold) - death),
                                         biomassBins)
                            : 0;
    for (MtbStats* record : {&mtbStats, &total})
    {
      addToBin(record->getBiomassRateFreq(), bin, 1.0);
      record->getBiomassStats()(b);
    }
  }

  if (stats.getGrowthRateSamples() < 1 || n == 0.0)
    return;
  addGrowthRate(mtbStats, growthRate, n, true);
  addGrowthRate(total, growthRate, n, false);
  stats.incTotTagLost(tagLostMaxReserveCorrection);
}
