#include "legacy/app/startup/mtbstatof.h"

MtbStat mtbStatOf(const StatsSampleCounts& samples, bool fba, bool mtbAsAgents)
{
  return MtbStat(samples.growthRate, fba, mtbAsAgents, samples.biomass, samples.reserve);
}
