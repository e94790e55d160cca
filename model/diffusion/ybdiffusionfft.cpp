#include "model/diffusion/ybdiffusionfft.h"

#include "model/core/grid2d.h"
#include "model/core/zerolayer.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"

#include <cmath>
#include <cstddef>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>

namespace
{
// The factors take pi to ten digits.
constexpr double PI_10 = 3.141592653;

std::size_t cellCount(const Pos2D& dim)
{
  return static_cast<std::size_t>(dim.x) * static_cast<std::size_t>(dim.y);
}

// The planning messages of a method whose flags are called name.
void announcePlanning(const Pos2D& dim, const std::string& name)
{
  std::cout << "Zero Boundary Condition -- Computing the most effective DST algorithm using " << name << "...\n\n"
            << "FFT Prime Grid Size: " << dim << "\n\n"
            << "No Flux Boundary Condition -- Computing the most effective DCT algorithm using " << name << "...\n\n"
            << "FFT Prime Grid Size: " << dim << "\n\n"
            << std::flush;
}

// The transforms of the method (a method other than 5 or 6 throws before
// anything is printed), announced as they are planned.
SpectralTransform plannedTransform(const Pos2D& dim, DiffusionMethod method, int lanes)
{
  const std::pair<unsigned int, std::string> flags = YbDiffusion::selectFFTWPlanType(method);
  return SpectralTransform(dim, flags.first, lanes, [&] { announcePlanning(dim, flags.second); });
}
}  // namespace

// The propagation factors of the molecule layers, nx ny each.
struct YbDiffusionFFT::Tables
{
  explicit Tables(std::size_t n) : _pMatO2(n, 0.0)
  {
    for (std::vector<double>& pMat : _pMatAbsorbing)
      pMat.assign(n, 0.0);
    for (std::vector<double>& pMat : _pMatModulators)
      pMat.assign(n, 0.0);
  }

  // Row by row of ABSORBING and MODULATORS.
  std::vector<double> _pMatAbsorbing[ABSORBING_COUNT];
  std::vector<double> _pMatO2;
  std::vector<double> _pMatModulators[std::size(MODULATORS)];
};

YbDiffusionFFT::YbDiffusionFFT(const Pos2D& dim, DiffusionMethod method, int lanes)
  : YbDiffusion(),
    _cutOff(1e-12),
    _dim(dim),
    _method(method),
    _transform(plannedTransform(dim, method, lanes))
{
  calcAllPMat();
}

// A copy shares the source's plans (executed on work arrays of its own) and
// reads the same factors.
YbDiffusionFFT::YbDiffusionFFT(const YbDiffusionFFT& other)
  : YbDiffusion(other),
    _cutOff(other._cutOff),
    _dim(other._dim),
    _method(other._method),
    _transform(other._transform),
    _tables(other._tables)
{
}

YbDiffusionFFT::~YbDiffusionFFT() = default;

YbDiffusion* YbDiffusionFFT::clone() const
{
  return new YbDiffusionFFT(*this);
}

void YbDiffusionFFT::setupPropagationFactors(std::vector<double>& pMat, double diffusivity, double degRateConst) const
{
  if (isFFTMethod(_method))
    setupPMATNoFlux(pMat, diffusivity, _PARAM(Core_timestepDiffusion), degRateConst);
}

namespace
{
// The decay factor of every transform mode over dt; modes(i, j) gives the
// sum of the two cosines that the boundary condition assigns to mode (i, j).
template <class Modes>
void fillPMat(std::vector<double>& pMat, const Pos2D& dim, double D, double dt, double k, Modes&& modes)
{
  const double h = GridSpecBase::MICROCMPT_LENGTH_CENTIMETERS;
  const int nx = dim.x;
  const int ny = dim.y;
  for (int i = 0; i < nx; ++i)
  {
    for (int j = 0; j < ny; ++j)
    {
      double& P = pMat[static_cast<std::size_t>(i) * ny + j];
      // Without diffusion every mode only decays (the general form divides by 2D).
      if (D == 0.0)
      {
        P = std::exp(-k * dt);
        continue;
      }
      P = std::exp(-(2 * D / (h * h)) * (2 + k * (h * h) / (2 * D) - modes(i, j)) * dt);
    }
  }
}
}  // namespace

void YbDiffusionFFT::setupPMATZeroBC(std::vector<double>& pMat, double D, double dt, double k) const
{
  const int nx = _dim.x;
  const int ny = _dim.y;
  fillPMat(pMat, _dim, D, dt, k,
           [nx, ny](int i, int j)
           { return std::cos(PI_10 * (j + 1) / (ny + 1)) + std::cos(PI_10 * (i + 1) / (nx + 1)); });
}

void YbDiffusionFFT::setupPMATNoFlux(std::vector<double>& pMat, double D, double dt, double k) const
{
  const int nx = _dim.x;
  const int ny = _dim.y;
  fillPMat(pMat, _dim, D, dt, k,
           [nx, ny](int i, int j)
           {
    // A single row or column has only the uniform mode, cos 0 = 1.
    const double cy = ny > 1 ? std::cos(PI_10 * j / (ny - 1)) : 1.0;
    const double cx = nx > 1 ? std::cos(PI_10 * i / (nx - 1)) : 1.0;
    return cy + cx;
  });
}

void YbDiffusionFFT::calcAllPMat()
{
  const Params& p = *ZereParam::getInstance();
  const double dt = p.Core_timestepDiffusion;
  std::shared_ptr<Tables> t = std::make_shared<Tables>(cellCount(_dim));
  for (std::size_t r = 0; r < ABSORBING_COUNT; ++r)
    setupPMATZeroBC(t->_pMatAbsorbing[r], p.*ABSORBING[r].diffusivity, dt, degRateOf(ABSORBING[r], p, false));
  setupPMATNoFlux(t->_pMatO2, p.Fba_O2_diffusivityO2, dt, p.Fba_O2_degRateConstO2);
  for (std::size_t m = 0; m < std::size(MODULATORS); ++m)
    setupPMATNoFlux(t->_pMatModulators[m], p.*MODULATORS[m].diffusivity, dt, p.*MODULATORS[m].degRate);
  _tables = t;
}

namespace
{
// Whether a bordered layer is +0 everywhere, so that the transforms can be
// passed over: every transform of zeros of either sign is a zero, and so is
// every mode's product with a finite factor (one that is not finite makes
// the values NaN); the cut-off stores any of them as +0.
bool layerIsZero(const double* layer, const Pos2D& dim)
{
  return zerolayer::isZero(layer, (static_cast<std::size_t>(dim.x) + 2) * (static_cast<std::size_t>(dim.y) + 2));
}
}  // namespace

void YbDiffusionFFT::transformLayer(const YbGrid& current, YbGrid& next, YbGrid::GRID_IDX idx,
                                    const std::vector<double>& pMat, SpectralTransform::Edges edges)
{
  const double* from = current.molecule(idx).data();
  if (current.isKnownZero(idx, YbGrid::ZERO_X) || layerIsZero(from, _dim))
  {
    if (next.isKnownZero(idx, YbGrid::ZERO_X))
      return;
    double* to = next.molecule(idx).data();
    zerolayer::fillCompartments(to, _dim, 0.0);
    if (zerolayer::borderIsZero(to, _dim))
      next.declareZero(idx, YbGrid::ZERO_X);
    return;
  }
  _transform.propagate(from, next.molecule(idx).data(), pMat.data(), edges, _cutOff);
}

void YbDiffusionFFT::degrade(const double* src, double* dst, const Pos2D& dim, double k, double dt) const
{
  decayValues(src, dst, cellCount(dim), k, dt, _cutOff);
}

void YbDiffusionFFT::diffuse_ratio_CC(const double* ccl2, double* ccl5, double* cxcl9, const Pos2D& dim)
{
  const double r5 = chemokineRatio(_PARAM(Core_Mac_dCCL5), _PARAM(Core_Mac_dCCL2));
  const double r9 = chemokineRatio(_PARAM(Core_Mac_dCXCL9), _PARAM(Core_Mac_dCCL2));
  const std::size_t w = static_cast<std::size_t>(dim.y) + 2;
  for (int x = 0; x < dim.x; ++x)
  {
    const std::size_t row = (x + 1) * w + 1;
    for (std::size_t j = row; j < row + static_cast<std::size_t>(dim.y); ++j)
    {
      ccl5[j] = ccl2[j] * r5;
      cxcl9[j] = ccl2[j] * r9;
    }
  }
}

void YbDiffusionFFT::diffuse_shed_bind_unbind(YbGrid& grid)
{
  bindUnbindShed(grid);
}

void YbDiffusionFFT::diffuse(YbSimulationGrid& grid, int time, bool diffuseO2, bool diffuseMod, bool diffuseDrugs)
{
  const Params& p = *ZereParam::getInstance();
  const Tables& t = *_tables;
  YbGrid& C = grid.getCurrentGrid();
  YbGrid& N = grid.getNextGrid();
  const Pos2D dim = C.getRange();
  const double dt = p.Core_timestepDiffusion;

  auto zero = [&](YbGrid::GRID_IDX idx, const std::vector<double>& pMat)
  { transformLayer(C, N, idx, pMat, SpectralTransform::ABSORBING); };
  auto noFlux = [&](YbGrid::GRID_IDX idx, const std::vector<double>& pMat)
  { transformLayer(C, N, idx, pMat, SpectralTransform::NO_FLUX); };

  decayTGFBInactive(C, N);
  const bool modOn = modulatorsOn(diffuseMod, time);
  for (std::size_t r = 0; r < ABSORBING_COUNT; ++r)
  {
    const Absorbing& row = ABSORBING[r];
    if (!runs(row, p))
    {
      carryOver(C, N, row.idx);
      continue;
    }
    zero(row.idx, t._pMatAbsorbing[r]);
    if (row.after == Absorbing::RATIOS)
      diffuse_ratio_CC(N.molecule(YbGrid::CCL2).data(), N.molecule(YbGrid::CCL5).data(),
                       N.molecule(YbGrid::CXCL9).data(), dim);
  }

  if (diffuseDrugs)
  {
    for (AntibioticSimulationGrid* record : C.getAntibioticSimulationGridList())
    {
      AntibioticGrid& from = *record->getCurrentGrid();
      AntibioticGrid& to = *record->getNextGrid();
      const double k = record->getDegRateConst();
      if (layerIsZero(from._grid.data(), dim))
        zerolayer::fillCompartments(to._grid.data(), dim, 0.0);
      else
        _transform.propagate(from._grid.data(), to._grid.data(), record->getPMat().data(), SpectralTransform::NO_FLUX,
                             _cutOff);
      degrade(from._casBnd_grid.data(), to._casBnd_grid.data(), dim, k, dt);
      decayEpitheliumBound(from, to, cellCount(dim), k, dt, _cutOff);
      record->swapGrids();
    }
  }

  for (std::size_t m = 0; m < std::size(MODULATORS); ++m)
  {
    if (modOn)
      noFlux(MODULATORS[m].idx, t._pMatModulators[m]);
    else
      carryOver(C, N, MODULATORS[m].idx);
  }

  if (diffuseO2)
    noFlux(YbGrid::O2, t._pMatO2);
  else
    carryOver(C, N, YbGrid::O2);

  diffuse_shed_bind_unbind(N);
  grid.swap();
}
