/*
 * Builds simulations and statistics records from plain sample counts by wrapping them in an
 * MtbStat, whose bacteria flags come from the model switches for a simulation and from the caller
 * for a record.
 */
#include "tests/support/editionbuild.h"

#include "legacy/stats/mtbstat.h"

namespace editionbuild
{
std::unique_ptr<YbSimulation> simulation(const Pos2D& dim, int maxAgents, const ModelSwitches& switches,
                                         int growthRateSamples, int biomassSamples, int reserveSamples)
{
  return std::make_unique<YbSimulation>(
      dim, maxAgents, switches,
      MtbStat(growthRateSamples, switches.useFba, switches.mtbAsAgents, biomassSamples, reserveSamples));
}

Stats stats(int growthRateSamples, bool useFba, bool mtbAsAgents, int biomassSamples, int reserveSamples)
{
  return Stats(MtbStat(growthRateSamples, useFba, mtbAsAgents, biomassSamples, reserveSamples));
}
}
