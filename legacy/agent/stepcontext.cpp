// The legacy edition's count of a new macrophage's bacteria: binned as the
// step's bacteria are.

#include "model/agentbase/stepcontext.h"

#include "model/agent/mac.h"
#include "model/stats/stats.h"

void StepContext::countNewMacBacteria(const Mac& mac) const
{
  stats.updateMtbStatistics(mac.getIntMtb(), mtbStat, 1);
}
