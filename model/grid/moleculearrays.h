#ifndef YB_MODEL_GRID_MOLECULEARRAYS_H
#define YB_MODEL_GRID_MOLECULEARRAYS_H

#include "model/grid/ybgrid.h"

#include <cstddef>

// A molecule layer of a grid and its two scratch copies as plain arrays,
// changed as the grid's inc writers change them, for the loops that write
// many compartments of a few layers: the layers are looked up (and what is
// known zero of them forgotten) once a loop, not once a compartment. Valid
// while the grid's layers stay where they are (until a diffusion swaps or an
// assignment resizes them); owns nothing.
struct MoleculeArrays
{
  double* x;
  double* u;
  double* v;

  static MoleculeArrays of(YbGrid& grid, YbGrid::GRID_IDX idx)
  {
    return MoleculeArrays{grid.molecule(idx).data(), grid.moleculeU(idx).data(), grid.moleculeV(idx).data()};
  }
  // At bordered index j, as inc... does it.
  void inc(std::size_t j, double d) const
  {
    u[j] = u[j] + d;
    v[j] = v[j] + d;
    x[j] = x[j] + d;
  }
};

#endif
