#ifndef YB_MODEL_STATS_OCCUPIEDNEIGHBOURCOUNTS_H
#define YB_MODEL_STATS_OCCUPIEDNEIGHBOURCOUNTS_H

#include "model/core/pos2d.h"

#include <vector>

class ExtentView;

// Every compartment's count of occupied compartments in its wrapped Moore
// block (itself included) at once: each compartment's occupancy is tested
// once, and the blocks are summed from those, instead of nine tests per
// compartment. The storage is kept for the next recount. No draws, no errors.
class OccupiedNeighbourCounts
{
public:
  OccupiedNeighbourCounts() : _dim(0, 0), _occupied(), _counts() {}

  // Counts over the grid viewed as it stands.
  void recount(const ExtentView& view);

  // The count at p of the last recount (0 ... 9) and the cell density
  // ExtentView::getCellDensity gives from it.
  int at(const Pos2D& p) const { return _counts[static_cast<std::size_t>(p.x) * _dim.y + p.y]; }
  double density(const Pos2D& p) const { return at(p) / 9.0; }
  // The size of the grid last counted ((0, 0) before the first recount).
  const Pos2D& getRange() const { return _dim; }

private:
  Pos2D _dim;
  std::vector<unsigned char> _occupied;  // bordered by the wrapped rows and columns
  std::vector<unsigned char> _counts;
};

#endif
