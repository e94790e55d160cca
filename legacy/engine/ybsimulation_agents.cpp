// The legacy edition's binning of a macrophage's bacteria: the histograms
// of the step's record, binned by the model's MtbStat.

#include "model/engine/ybsimulation.h"

#include "legacy/stats/mtbstat.h"
#include "model/mtb/mtbgroup.h"

void YbSimulation::addIntMtbStats(MtbGroup* group)
{
  group->updateMtbStats(_stats, _mtbStat.get(), 1);
}
