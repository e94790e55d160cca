// The creators of the step context: a new cell is listed first, then placed,
// then counted.

#include "model/agentbase/stepcontext.h"

#if !YB_LEGACY
#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"
#endif
#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/stats/stats.h"

#include <stdexcept>
#include <string>

namespace
{
// Lists the cell, then places it: a refused cell stays listed (and owned).
template <class Cell>
Cell* listAndPlace(Cell* cell, std::vector<Cell*>& list, YbGrid& grid, const Pos2D& pos, const char* kind)
{
  list.push_back(cell);
  if (!grid.addAgent(cell, pos))
    throw std::runtime_error(std::string("Attempt to add ") + kind + " to position " + pos.toStr() +
                             ", which has no room.");
  return cell;
}
}  // namespace

Mac* StepContext::createMac(const Pos2D& pos, int birthTime, int state, int intMtb) const
{
  Mac* mac = listAndPlace(new Mac(birthTime, pos, static_cast<Mac::State>(state), static_cast<double>(intMtb), false,
                                  false, switches, time, 0, time, grid),
                          macs, grid, pos, "mac");
  mac->updateStatistics(stats);
#if YB_LEGACY
  stats.updateMtbStatistics(mac->getIntMtb(), mtbStat, 1);
#else
  mac->getIntMtb()->updateMtbStats(stats, stats.getMtbStatsIntra());
  mac->getIntMtb()->updateCumulativeResistantCounts();
#endif
  return mac;
}

#if !YB_LEGACY
DCellZere* StepContext::createDCellZere(const Pos2D& pos, int birthTime, int state) const
{
  DCellZere* cell = listAndPlace(
      new DCellZere(birthTime, pos, static_cast<Mac::State>(state), 0.0, false, false, switches, time, 0, time, grid),
      dcells, grid, pos, "a DCell");
  cell->updateStatistics(stats);
#if !YB_LEGACY
  cell->getIntMtb()->updateMtbStats(stats, stats.getMtbStatsIntra());
#endif
  return cell;
}

Fibroblast* StepContext::createFibroblast(const Pos2D& pos, int birthTime, int state) const
{
  Fibroblast* cell = listAndPlace(new Fibroblast(birthTime, pos, static_cast<Fibroblast::State>(state)), fibroblasts,
                                  grid, pos, "Fibroblast");
  cell->updateStatistics(stats);
  return cell;
}
#endif

Tgam* StepContext::createTgam(const Pos2D& pos, int birthTime, bool cognate) const
{
  Tgam* cell = listAndPlace(new Tgam(birthTime, pos, Tgam::TGAM_ACTIVE, cognate, true), tgams, grid, pos, "Tgam");
  cell->updateStatistics(stats);
  return cell;
}

Treg* StepContext::createTreg(const Pos2D& pos, int birthTime) const
{
  Treg* cell = listAndPlace(new Treg(birthTime, pos, Treg::TREG_ACTIVE), tregs, grid, pos, "Treg");
  cell->updateStatistics(stats);
  return cell;
}

Tcyt* StepContext::createTcyt(const Pos2D& pos, int birthTime, bool cognate) const
{
  Tcyt* cell = listAndPlace(new Tcyt(birthTime, pos, Tcyt::TCYT_ACTIVE, cognate, true), tcyts, grid, pos, "Tcyt");
  cell->updateStatistics(stats);
  return cell;
}
