#ifndef YB_MODEL_AGENT_LISTANDPLACE_H
#define YB_MODEL_AGENT_LISTANDPLACE_H

#include "model/core/pos2d.h"
#include "model/grid/ybgrid.h"

#include <stdexcept>
#include <string>
#include <vector>

// How the step context's creators add a cell: listed first, then placed at
// pos. A cell the grid refuses stays listed (and owned) and the call throws
// "Attempt to add <kind> to position (x, y), which has no room.".
template <class Cell>
Cell* listAndPlace(Cell* cell, std::vector<Cell*>& list, YbGrid& grid, const Pos2D& pos, const char* kind)
{
  list.push_back(cell);
  if (!grid.addAgent(cell, pos))
    throw std::runtime_error(std::string("Attempt to add ") + kind + " to position " + pos.toStr() +
                             ", which has no room.");
  return cell;
}

#endif
