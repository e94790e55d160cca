#ifndef YB_VIS_SCALARDATASET_H
#define YB_VIS_SCALARDATASET_H

#include "model/core/pos2d.h"

class DisplayCopy;

// A source of one float per compartment of the display copy. The caller
// holds the display copy's lock and passes a position on the grid.
class ScalarDataset
{
public:
  explicit ScalarDataset(int kind = 0) : _kind(kind) {}
  virtual ~ScalarDataset() {}
  virtual float getScalar(const DisplayCopy* simulation, const Pos2D& position) const = 0;

  // 0, or 43 for the PET hot-spot dataset (drawn as hot spots, not smoke).
  const int _kind;
};

#endif
