#include "model/stats/stats.h"

#include "legacy/stats/mtbstat.h"
#include "model/stats/histogrambins.h"

#include <algorithm>

using histogrambins::binCount;

Stats::Stats(MtbStat stat)
  : _o2WholeGrid(),
    _o2NormalTissue(),
    _o2Granuloma(),
    _intMtbFreq(static_cast<std::size_t>(histogrambins::checkedBurstCount() + 1), 0u),
    _macStat1Stat3All(),
    _macStat1Stat3NotResting(),
    _growthIntRateFreq(binCount(stat.growthRateSamples), 0.0),
    _growthExtRateFreq(binCount(stat.growthRateSamples), 0.0),
    _growthRateFreq(binCount(stat.growthRateSamples), 0.0),
    _biomassIntRateFreq(binCount(stat.biomassSamples), 0.0),
    _biomassExtRateFreq(binCount(stat.biomassSamples), 0.0),
    _biomassRateFreq(binCount(stat.biomassSamples), 0.0),
    _reserveIntRateFreq(binCount(stat.reserveSamples), 0.0),
    _reserveExtRateFreq(binCount(stat.reserveSamples), 0.0),
    _reserveRateFreq(binCount(stat.reserveSamples), 0.0)
{
  _TimePerStep = 0.0;
  clear();
}

// The legacy step overwrites the wall time at its end, so until then the
// record still holds the previous step's.
void Stats::resetOwnStepStats() {}

void Stats::resetOwnAgentStats()
{
#define YB_STATS_HISTOGRAM_ZERO(member, Acc) std::fill(_##member.begin(), _##member.end(), 0.0);
  YB_STATS_LEGACY_HISTOGRAMS(YB_STATS_HISTOGRAM_ZERO)
#undef YB_STATS_HISTOGRAM_ZERO
}

// clear leaves the histograms as they are.
void Stats::clearOwn() {}
