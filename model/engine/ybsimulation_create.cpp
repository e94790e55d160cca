// The creators of the cells that enter the grid one by one: the initial
// placements and the recruitment at the vascular sources.

#include "model/engine/ybsimulation.h"

#include "model/agent/dcellzere.h"
#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"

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

Mac* YbSimulation::createMac(const Pos2D& pos, int birthTime, Mac::State state, int intMtb)
{
  Mac* mac = new Mac(birthTime, pos, state, static_cast<double>(intMtb), false, false, _nfkbDynamics,
                     _randomizeGrowthRate, _mtbAsAgents, _useFba, _time, 0, _time, getCurrentGrid());
  listAndPlace(mac, _macList, getCurrentGrid(), pos, "mac");
  mac->updateStatistics(_stats);
  mac->getIntMtb()->updateMtbStats(_stats, _stats.getMtbStatsIntra());
  mac->getIntMtb()->updateCumulativeResistantCounts();
  return mac;
}

DCellZere* YbSimulation::createDCellZere(const Pos2D& pos, int birthTime, Mac::State state)
{
  DCellZere* dcell = new DCellZere(birthTime, pos, state, 0.0, false, false, _nfkbDynamics, _randomizeGrowthRate,
                                   _mtbAsAgents, _useFba, _time, 0, _time, getCurrentGrid());
  listAndPlace(dcell, _dcellList, getCurrentGrid(), pos, "a DCell");
  dcell->updateStatistics(_stats);
  dcell->getIntMtb()->updateMtbStats(_stats, _stats.getMtbStatsIntra());
  return dcell;
}

Tgam* YbSimulation::createTgam(const Pos2D& pos, int birthTime, bool cognate)
{
  Tgam* cell = listAndPlace(new Tgam(birthTime, pos, Tgam::TGAM_ACTIVE, cognate, true), _tgamList,
                            getCurrentGrid(), pos, "Tgam");
  cell->updateStatistics(_stats);
  return cell;
}

Treg* YbSimulation::createTreg(const Pos2D& pos, int birthTime)
{
  Treg* cell = listAndPlace(new Treg(birthTime, pos, Treg::TREG_ACTIVE), _tregList, getCurrentGrid(), pos, "Treg");
  cell->updateStatistics(_stats);
  return cell;
}

Tcyt* YbSimulation::createTcyt(const Pos2D& pos, int birthTime, bool cognate)
{
  Tcyt* cell = listAndPlace(new Tcyt(birthTime, pos, Tcyt::TCYT_ACTIVE, cognate, true), _tcytList,
                            getCurrentGrid(), pos, "Tcyt");
  cell->updateStatistics(_stats);
  return cell;
}
