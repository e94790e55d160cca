// The simulator's macrophage and its bacteria under drugs: dendritic cells'
// own drug entries, drug bound to the epithelium, efflux pumps, resistant
// and efflux counts, and the statistics of the bacteria by the cell's state.

#include "model/agent/mac.h"

#include "model/drugs/antibioticgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/stats/stats.h"

AgentType Mac::concentrationListType() const
{
  return getMonocyteType() == 1 ? AgentType::DCellZere : AgentType::Mac;
}

void Mac::addEpithelialBound(double& amount, const AntibioticGrid& g, std::size_t i, double volume)
{
  amount += volume * g._epithBnd_grid[i];
}

void Mac::updateEffluxPumps(bool drugsActive, int time)
{
  intMtb->updateEffluxPumpsIntracellular(drugsActive, time, abxConcentrationList);
}

void Mac::countResistantAndEfflux() const
{
  intMtb->updateResistantCounts();
  intMtb->updateEffluxCounts();
}

void Mac::countIntMtbByState(Stats& stats, int s, double n) const
{
  stats.getMacIntMtbByState(s)(n);
}

void Mac::countBacteriaAsNew(Stats& stats) const
{
  intMtb->updateMtbStats(stats, stats.getMtbStatsIntra());
  intMtb->updateCumulativeResistantCounts();
}
