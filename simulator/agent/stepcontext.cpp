// The simulator's own part of the step context: the creators of dendritic
// cells and fibroblasts, and how a new macrophage's bacteria are counted.

#include "model/agentbase/stepcontext.h"

#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"
#include "model/agent/listandplace.h"
#include "model/agent/mac.h"
#include "model/mtb/mtbgroup.h"
#include "model/stats/stats.h"

void StepContext::countNewMacBacteria(const Mac& mac) const
{
  mac.countBacteriaAsNew(stats);
}

DCellZere* StepContext::createDCellZere(const Pos2D& pos, int birthTime, int state) const
{
  DCellZere* cell = listAndPlace(
      new DCellZere(birthTime, pos, static_cast<Mac::State>(state), 0.0, false, false, switches, time, 0, time, grid),
      dcells, grid, pos, "a DCell");
  cell->updateStatistics(stats);
  cell->getIntMtb()->updateMtbStats(stats, stats.getMtbStatsIntra());
  return cell;
}

Fibroblast* StepContext::createFibroblast(const Pos2D& pos, int birthTime, int state) const
{
  Fibroblast* cell = listAndPlace(new Fibroblast(birthTime, pos, static_cast<Fibroblast::State>(state)), fibroblasts,
                                  grid, pos, "Fibroblast");
  cell->updateStatistics(stats);
  return cell;
}
