#include "model/drugs/antibioticgrid.h"

namespace
{
std::size_t paddedSize(const Pos2D& dim)
{
  return static_cast<std::size_t>(dim.x + 2) * static_cast<std::size_t>(dim.y + 2);
}
}  // namespace

AntibioticGrid::AntibioticGrid() : _dim(-1, -1) {}

AntibioticGrid::AntibioticGrid(const Pos2D& dim)
  : _grid(paddedSize(dim), 0.0),
    _u_grid(paddedSize(dim), 0.0),
    _v_grid(paddedSize(dim), 0.0),
    _casBnd_grid(paddedSize(dim), 0.0),
    _dim(dim)
{
  sizeOwnFields();
}
