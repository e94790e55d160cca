// The legacy record's growth-rate, biomass and reserve histograms, as each
// bacteria representation adds itself to them once a step.
#include "legacy/stats/mtbstat.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbagentgroup.h"
#include "model/mtb/mtbgroup.h"
#include "model/mtb/mtbhistogrambin.h"
#include "model/mtb/mtbnumberfbagroup.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/mtb/nutrients.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <vector>

namespace
{
// The histograms of one place: inside macrophages, in compartments, or all.
struct Histograms
{
  std::vector<double>& growth;
  std::vector<double>& biomass;
  std::vector<double>& reserve;
};

Histograms locationHistograms(Stats& stats, int location)
{
  if (location == 1)
    return {stats.getGrowthIntRateFreq(), stats.getBiomassIntRateFreq(), stats.getReserveIntRateFreq()};
  return {stats.getGrowthExtRateFreq(), stats.getBiomassExtRateFreq(), stats.getReserveExtRateFreq()};
}

Histograms totalHistograms(Stats& stats)
{
  return {stats.getGrowthRateFreq(), stats.getBiomassRateFreq(), stats.getReserveRateFreq()};
}

// A growth-rate range and the name its warnings give it.
struct GrowthRange
{
  const char* which;
  double lo;
  double hi;
};

GrowthRange locationRange(const MtbStat& stat, int location)
{
  if (location == 1)
    return {"intra-cellular", stat.minIntGrowthRate, stat.maxIntGrowthRate};
  return {"extra-cellular", stat.minExtGrowthRate, stat.maxExtGrowthRate};
}

GrowthRange totalRange(const MtbStat& stat)
{
  return {"Total", stat.minTotGrowthRate, stat.maxTotGrowthRate};
}

// Adds weight at rate's bin of bins over range (a bin outside warns and is
// clamped, NaN counts in bin 0), kept inside freq's own length.
void addGrowth(const char* where, std::vector<double>& freq, double rate, const GrowthRange& range, int bins,
               double weight)
{
  const int bin = MtbGroup::growthRateHistogramIndex(where, rate, range.which, range.lo, range.hi, bins);
  if (bin >= 0)
    mtbhistogram::addToBin(freq, bin, weight);
}

// The bin of a value at position (bins × its share of the range), 0 when the
// value is not positive or the position is not (below the lower bound, NaN).
int shareBin(double value, double position, int bins)
{
  if (!(value > 0.0) || bins < 1)
    return 0;
  return mtbhistogram::clampedBin(position, bins);
}

int reserveBin(double reserve, int bins)
{
  return shareBin(reserve, bins * (reserve / _PARAM(Mtb_Agents_maxReserve)), bins);
}

int biomassBin(double biomass, int bins)
{
  const double death = _PARAM(Mtb_Agents_deathThreshold);
  return shareBin(biomass, bins * ((biomass - death) / (_PARAM(Mtb_Agents_divisionThreshold) - death)), bins);
}

void addToBoth(std::vector<double>& place, std::vector<double>& total, int bin, double weight)
{
  mtbhistogram::addToBin(place, bin, weight);
  mtbhistogram::addToBin(total, bin, weight);
}
}  // namespace

void MtbNumberGroup::updateMtbStats(Stats& stats, MtbStat stat, int location)
{
  const char* const where = "MtbNumberGroup::updateMtbStats";
  const double active = getCount(MtbStateDef::MTB_ACTIVE);
  if (stat.growthRateSamples < 1 || !(active > 0.0))
    return;
  const double rate = getGrowthRate(Nutrients(0.0, 0.0, 0.0), true, location == 1 ? 4.85e-12 : 8e-12);
  std::vector<double>& place = locationHistograms(stats, location).growth;
  std::vector<double>& total = totalHistograms(stats).growth;
  addGrowth(where, place, rate, locationRange(stat, location), static_cast<int>(place.size()), active);
  addGrowth(where, total, rate, totalRange(stat), static_cast<int>(total.size()), active);
}

void MtbNumberFbaGroup::updateMtbStats(Stats& stats, MtbStat stat, int location)
{
  const char* const where = "MtbNumberFbaGroup::updateMtbStats";
  const double active = getCount(MtbStateDef::MTB_ACTIVE);
  if (!(active > 0.0))
    return;
  const Histograms place = locationHistograms(stats, location);
  const Histograms total = totalHistograms(stats);
  if (stat.reserveSamples >= 1)
    addToBoth(place.reserve, total.reserve, reserveBin(getResCount() / active, stat.reserveSamples), active);
  // One per group: the biomass is the group's mean.
  if (stat.biomassSamples >= 1)
    addToBoth(place.biomass, total.biomass, biomassBin(getBiomassCount() / active, stat.biomassSamples), 1.0);
  if (stat.growthRateSamples < 1)
    return;
  if (growthRate > 0.0)
    addGrowth(where, place.growth, growthRate, locationRange(stat, location), stat.growthRateSamples, active);
  else
    mtbhistogram::addToBin(place.growth, 0, active);
  addGrowth(where, total.growth, growthRate, totalRange(stat), stat.growthRateSamples, active);
  stats.incTotTagLost(tagLostMaxReserveCorrection);
}

void MtbAgentGroup::updateMtbStats(Stats& stats, MtbStat stat, int location)
{
  const char* const where = "MtbAgentGroup::updateMtbStats";
  const Histograms place = locationHistograms(stats, location);
  const Histograms total = totalHistograms(stats);
  const GrowthRange placeRange = locationRange(stat, location);
  const GrowthRange allRange = totalRange(stat);
  for (const Mtb* m : mtb[MtbStateDef::MTB_ACTIVE])
  {
    addToBoth(place.reserve, total.reserve, reserveBin(m->getReserve(), stat.reserveSamples), 1.0);
    addToBoth(place.biomass, total.biomass, biomassBin(m->getBiomass(), stat.biomassSamples), 1.0);
    const double rate = m->getStoredGrowthRate();
    addGrowth(where, place.growth, rate, placeRange, stat.growthRateSamples, 1.0);
    addGrowth(where, total.growth, rate, allRange, stat.growthRateSamples, 1.0);
    stats.incTotTagLost(m->getStoredTagLost());
  }
}

// Defined here, not beside the record: the statistics sit below the bacteria.
void Stats::updateMtbStatistics(MtbGroup* group, const MtbStat& stat, int location)
{
  group->updateMtbStats(*this, stat, location);
}
