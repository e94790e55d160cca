#include "model/drugs/antibioticsimulationgrid.h"

#include <cstddef>
#include <memory>

namespace
{
std::size_t plainSize(const Pos2D& dim)
{
  return static_cast<std::size_t>(dim.x) * static_cast<std::size_t>(dim.y);
}

std::size_t paddedSize(const Pos2D& dim)
{
  return static_cast<std::size_t>(dim.x + 2) * static_cast<std::size_t>(dim.y + 2);
}
}  // namespace

AntibioticGrid::AntibioticGrid(const Pos2D& dim)
  : _grid(paddedSize(dim), 0.0), _u_grid(paddedSize(dim), 0.0), _v_grid(paddedSize(dim), 0.0),
    _casBnd_grid(plainSize(dim), 0.0), _epithBnd_grid(plainSize(dim), 0.0), _dim(dim)
{
}

AntibioticSimulationGrid::AntibioticSimulationGrid(const Pos2D& dim, double diffusivity, double degRateConst)
  : _dim(dim), _diffusivity(diffusivity), _degRateConst(degRateConst), _pMat(paddedSize(dim), 0.0),
    _currentGrid(nullptr), _nextGrid(nullptr), _totalGrid(plainSize(dim), 0.0)
{
  std::unique_ptr<AntibioticGrid> current(new AntibioticGrid(dim));
  _nextGrid = new AntibioticGrid(dim);
  _currentGrid = current.release();
}

AntibioticSimulationGrid::AntibioticSimulationGrid(const AntibioticSimulationGrid& other)
  : _dim(other._dim), _diffusivity(other._diffusivity), _degRateConst(other._degRateConst), _pMat(other._pMat),
    _currentGrid(nullptr), _nextGrid(nullptr), _totalGrid(other._totalGrid)
{
  std::unique_ptr<AntibioticGrid> current(other._currentGrid ? new AntibioticGrid(*other._currentGrid) : nullptr);
  _nextGrid = other._nextGrid ? new AntibioticGrid(*other._nextGrid) : nullptr;
  _currentGrid = current.release();
}

AntibioticSimulationGrid::~AntibioticSimulationGrid()
{
  delete _currentGrid;
  delete _nextGrid;
}
