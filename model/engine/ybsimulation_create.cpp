// The creators of the T cells that recruitment brings in at a source.

#include "model/engine/ybsimulation.h"

#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/grid/ybgrid.h"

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

Tgam* YbSimulation::createTgam(const Pos2D& pos, int birthTime, bool cognate)
{
  Tgam* cell = listAndPlace(new Tgam(birthTime, pos, Tgam::TGAM_ACTIVE, cognate, true), _agents.tgams, getCurrentGrid(),
                            pos, "Tgam");
  cell->updateStatistics(_stats);
  return cell;
}

Treg* YbSimulation::createTreg(const Pos2D& pos, int birthTime)
{
  Treg* cell = listAndPlace(new Treg(birthTime, pos, Treg::TREG_ACTIVE), _agents.tregs, getCurrentGrid(), pos, "Treg");
  cell->updateStatistics(_stats);
  return cell;
}

Tcyt* YbSimulation::createTcyt(const Pos2D& pos, int birthTime, bool cognate)
{
  Tcyt* cell = listAndPlace(new Tcyt(birthTime, pos, Tcyt::TCYT_ACTIVE, cognate, true), _agents.tcyts, getCurrentGrid(),
                            pos, "Tcyt");
  cell->updateStatistics(_stats);
  return cell;
}
