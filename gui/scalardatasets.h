#ifndef YB_GUI_SCALARDATASETS_H
#define YB_GUI_SCALARDATASETS_H

#include "model/grid/ybgrid.h"
#include "vis/scalardataset.h"

// A named layer of the display copy's current grid (integer layers give
// their integer, the molecule layers their value inside the border).
class ScalarIndexedDataset : public ScalarDataset
{
public:
  explicit ScalarIndexedDataset(YbGrid::GRID_IDX index) : _index(index) {}
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;

  const YbGrid::GRID_IDX _index;
};

// TNF plus macrophage attractant plus the active extracellular bacteria:
// what the granuloma border is drawn from.
class ScalarTnfAttrExtMtb : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

// The value of any named layer at p.
double layerValue(const YbGrid& grid, YbGrid::GRID_IDX index, const Pos2D& p);

#endif
