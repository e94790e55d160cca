#ifndef YB_MODEL_DRUGS_ANTIBIOTICSIMULATIONGRID_H
#define YB_MODEL_DRUGS_ANTIBIOTICSIMULATIONGRID_H

#include "model/core/pos2d.h"

#include <utility>
#include <vector>

// One drug's concentration fields. The free drug and its two sweep copies
// share the one-compartment border and index of the grid's molecule layers,
// (x + 1)(dimY + 2) + (y + 1); the bound forms are plain, x dimY + y.
class AntibioticGrid
{
public:
  // All five fields sized from dim and filled with 0.
  explicit AntibioticGrid(const Pos2D& dim);
  AntibioticGrid(const AntibioticGrid&) = default;
  AntibioticGrid& operator=(const AntibioticGrid&) = default;
  virtual ~AntibioticGrid() {}

  std::vector<double> _grid;           // free drug
  std::vector<double> _u_grid;         // its sweep copies
  std::vector<double> _v_grid;
  std::vector<double> _casBnd_grid;    // bound to caseum
  std::vector<double> _epithBnd_grid;  // bound to epithelium
  Pos2D _dim;
};

// The record of one drug: its diffusion constants, its concentration fields
// (a current and a next pair, which it owns and the solvers swap), the
// spectral solver's propagation factors and the grid of its total amount per
// compartment. Both grids of a model point to the same records; the grid
// pair owns them.
class AntibioticSimulationGrid
{
public:
  // A record for a grid of size dim: both concentration grids, the total
  // grid (dimX dimY values, x dimY + y) and the (dimX + 2)(dimY + 2)
  // propagation factors at 0.
  explicit AntibioticSimulationGrid(const Pos2D& dim, double diffusivity = 0.0, double degRateConst = 0.0);
  // Member-wise copy that owns its own concentration grids: each is a new
  // copy of the source's, so the copy never frees what the source holds.
  AntibioticSimulationGrid(const AntibioticSimulationGrid& other);
  AntibioticSimulationGrid& operator=(const AntibioticSimulationGrid&) = delete;
  virtual ~AntibioticSimulationGrid();

  const Pos2D& getDim() const { return _dim; }
  double getDiffusivity() const { return _diffusivity; }    // cm^2/s
  double getDegRateConst() const { return _degRateConst; }  // 1/s
  std::vector<double>& getPMat() { return _pMat; }
  const std::vector<double>& getPMat() const { return _pMat; }
  AntibioticGrid* getCurrentGrid() { return _currentGrid; }
  AntibioticGrid* getNextGrid() { return _nextGrid; }
  const AntibioticGrid* getCurrentGrid() const { return _currentGrid; }
  const AntibioticGrid* getNextGrid() const { return _nextGrid; }
  std::vector<double>& getTotalGrid() { return _totalGrid; }
  const std::vector<double>& getTotalGrid() const { return _totalGrid; }
  // Exchanges the roles of the two concentration grids after a diffusion step.
  void swapGrids() { std::swap(_currentGrid, _nextGrid); }

protected:
  Pos2D _dim;  // the grid size without border
  double _diffusivity;
  double _degRateConst;  // decay on the grid, also of the drug bound to caseum and epithelium
  // No-flux propagation factors of the spectral solver: the first nx ny
  // entries, i ny + j for row i and column j.
  std::vector<double> _pMat;
  AntibioticGrid* _currentGrid;
  AntibioticGrid* _nextGrid;
  std::vector<double> _totalGrid;
};

#endif
