// The simulator's binning of a macrophage's bacteria: the intracellular
// MtbStats of the step's record.

#include "model/engine/ybsimulation.h"

#include "model/mtb/mtbgroup.h"

void YbSimulation::addIntMtbStats(MtbGroup* group)
{
  group->updateMtbStats(_stats, _stats.getMtbStatsIntra());
}
