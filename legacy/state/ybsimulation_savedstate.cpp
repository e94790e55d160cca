#include "legacy/stats/mtbstat.h"
#include "model/agent/mac.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbgroup.h"
#include "model/state/loadedlistcheck.h"

YbSimulation* YbSimulation::newOwnForLoad(const ModelSwitches& built) const
{
  const YbGrid& grid = getCurrentGrid();
  return new YbSimulation(grid.getRange(), static_cast<int>(grid.getMaxAgents()), built, _mtbStat);
}

void YbSimulation::copyOwnStatsFrom(const YbSimulation& other)
{
  _statsPrevious = other._statsPrevious;
}

// Every list the legacy edition has is saved.
void YbSimulation::rebuildUnsavedLists() {}

// A legacy state keeps no drug entries per bacterium: there they hold
// nothing of their own (no resistance, no pumps), so every bacterium read
// takes fresh ones, one per drug record, as it held when it was saved.
void YbSimulation::completeOwnLoad()
{
  YbGrid& grid = getCurrentGrid();
  const auto give = [&grid](MtbGroup* group)
  {
    if (!group)
      return;
    for (MtbStateDef::State s : {MtbStateDef::MTB_ACTIVE, MtbStateDef::MTB_DEAD})
      for (Mtb* m : group->getMtbList(s))
        grid.defineAntibioticConcentrationList(m->getAbxConcentrationList());
  };
  for (MtbGroup* group : grid.getExtMtbList())
    give(group);
  for (Mac* mac : getMacList())
    give(mac->getIntMtb());
}

void YbSimulation::takeOwnLoaded(YbSimulation& loaded)
{
  _mtbStat = loaded._mtbStat;
}

// The legacy edition has no dendritic cells and no fibroblasts.
void loadedlistcheck::checkOwnListsAfterMacs(const YbSimulation&, const Pos2D&, AgentSet&) {}
void loadedlistcheck::checkOwnListsAfterTcells(const YbSimulation&, const Pos2D&, AgentSet&) {}
