#ifndef YB_VIS_COMMON_VECTORGRID_H
#define YB_VIS_COMMON_VECTORGRID_H

#include "vis/common/scalargrid.h"
#include "vis/common/vectorgradientdataset.h"

#include <ostream>
#include <vector>

// The gradient of a dataset: the dataset is sampled into an embedded scalar
// grid and each item holds its central differences, wrapping at the borders
// (vx along the columns, vy along the rows).
class VectorGrid : public Grid
{
public:
  struct Item
  {
    float x;
    float y;
    float vx;
    float vy;
  };

  // The constructor builds the gradient dataset, whose vtable is compiled per
  // edition, and evaluate reads the edition's display copy: both are defined
  // in yb_vis (vis/vectorgrid.cpp).
  explicit VectorGrid(unsigned long n);
  VectorGrid(const VectorGrid&) = delete;
  VectorGrid& operator=(const VectorGrid&) = delete;

  void evaluate(const DisplayCopy* simulation, ScalarDataset* dataset, int quality);
  // "n;n", n rows of vx, an empty line, n rows of vy, an empty line.
  void serialize(std::ostream& out) const;

  std::vector<Item> _items;
  ScalarGrid _scalarGrid;
  VectorGradientDataset _gradient;
};

#endif
