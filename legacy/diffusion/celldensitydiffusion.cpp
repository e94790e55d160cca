#include "model/diffusion/celldensitydiffusion.h"

#include "model/core/grid2d.h"
#include "model/core/pairofdoubles.h"
#include "model/diffusion/adesweep.h"
#include "model/diffusion/ybdiffusionadeswap.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <type_traits>

namespace
{
// The densities of a grid are the shares k / 9 of an occupied Moore block:
// classes 0 ... 9. Any other value gets a class of its own after them.
constexpr int SHARES = 10;

double share(int k)
{
  return k / 9.0;
}

// One field's sources and results in their own bordered arrays, with each
// compartment's sweep weights looked up by its class (adesweep.h's layout).
struct DensityField
{
  using V = double;
  static constexpr int BLOCK = 6;  // rows of a wavefront, as for one plain field
  const double* src;
  double* dst;
  const std::uint32_t* classes;
  const CellDensityKernels::SweepWeights* weights;
  double source(std::ptrdiff_t c) const { return src[c]; }
  double result(std::ptrdiff_t c) const { return dst[c]; }
  void store(std::ptrdiff_t c, double v) const { dst[c] = v; }
  DensityField at(std::ptrdiff_t c) const { return {src + c, dst + c, classes + c, weights}; }
  void coefficientsAt(std::ptrdiff_t c, double& a, double& b) const
  {
    const CellDensityKernels::SweepWeights& w = weights[classes[c]];
    a = w.a;
    b = w.b;
  }
  static double cut(double v, double cutOff) { return pairofdoubles::cut(v, cutOff); }
  static double cutKept(double v, double cutOff) { return pairofdoubles::cut(v, cutOff); }
};

// Compartments from ... to - 1 of one row of the stencil pass, two at a
// time: out = ((N + S + W + E - 4 u) f + u) g, 0 at or below cutOff, with
// f = factorAt(y, lanes) for compartments y ... (one or two, as lanes).
template <class FactorAt>
void stencilRow(const double* u, double* out, std::ptrdiff_t w, int from, int to, double g, double cutOff,
                FactorAt&& factorAt)
{
  using namespace pairofdoubles;
  // By value: the stores through out must not make the loop reload them.
  forEach(from, to,
          [=](std::ptrdiff_t y, auto lanes)
          {
    using V = decltype(lanes);
    const V centre = load<V>(u + y);
    const V s = load<V>(u + y - w) + load<V>(u + y + w) + load<V>(u + y - 1) + load<V>(u + y + 1) + (-4.0) * centre;
    store(out + y, pairofdoubles::cut((s * factorAt(y, lanes) + centre) * g, cutOff));
  });
}
}  // namespace

CellDensityKernels::StencilFactor::StencilFactor(double Dp, double dt)
  : f(Dp * dt / GridSpecBase::MICROCMPT_FACE_AREA_CENTIMETERS_SQUARED)
{
}

CellDensityKernels::SweepWeights::SweepWeights(double Dp, double dt)
{
  const double lambda = Dp * dt / GridSpecBase::MICROCMPT_FACE_AREA_CENTIMETERS_SQUARED;
  a = (1 - 2 * lambda) / (1 + 2 * lambda);
  b = lambda / (1 + 2 * lambda);
}

void CellDensityKernels::setDensities(const double* density, const Pos2D& dim, bool lowerDiffGran)
{
  _density = density;
  _dim = dim;
  _lowered = lowerDiffGran;
  _sorted = false;
}

bool CellDensityKernels::uniform()
{
  sortDensities();
  return !_anyCells;
}

void CellDensityKernels::sortDensities()
{
  if (_sorted)
    return;
  _sorted = true;
  _anyCells = false;
  if (!_lowered)
    return;
  const Pos2D dim = _dim;
  const std::ptrdiff_t w = dim.y + 2;
  _classes.resize(static_cast<std::size_t>(dim.x + 2) * static_cast<std::size_t>(w));
  _cellsInRow.resize(static_cast<std::size_t>(dim.x));
  _otherDensities.clear();
  for (int x = 0; x < dim.x; ++x)
  {
    const double* rho = _density + static_cast<std::ptrdiff_t>(x) * dim.y;
    std::uint32_t* classes = _classes.data() + (x + 1) * w + 1;
    Span cells{dim.y, 0};
    for (int y = 0; y < dim.y; ++y)
    {
      const double r = rho[y];
      if (!(r == 0.0))
      {
        cells.from = std::min(cells.from, y);
        cells.to = y + 1;
      }
      if (r >= 0.0 && r <= 1.0)
      {
        const int k = static_cast<int>(r * 9.0 + 0.5);
        if (r == share(k))
        {
          classes[y] = static_cast<std::uint32_t>(k);
          continue;
        }
      }
      classes[y] = static_cast<std::uint32_t>(SHARES + _otherDensities.size());
      _otherDensities.push_back(r);
    }
    if (cells.to == 0)
      cells.from = 0;
    _cellsInRow[static_cast<std::size_t>(x)] = cells;
    _anyCells = _anyCells || cells.to > 0;
  }
}

template <class Factors>
const Factors* CellDensityKernels::factors(std::vector<Factors>& table, double D, double Dmin, double dt) const
{
  table.clear();
  for (int k = 0; k < SHARES; ++k)
    table.emplace_back(effectiveDiffusivity(D, Dmin, share(k), true), dt);
  for (double rho : _otherDensities)
    table.emplace_back(effectiveDiffusivity(D, Dmin, rho, true), dt);
  return table.data();
}

void CellDensityKernels::diffuse(const double* src, double* dst, double k, double cutOff, double Dmin, double D)
{
  const double dt = ZereParam::getInstance()->Core_timestepDiffusion;
  Dmin = std::min(Dmin, D);
  const double full = StencilFactor(D, dt).f;
  const double g = std::exp(-k * dt);
  sortDensities();
  const StencilFactor* table = _anyCells ? factors(_stencil, D, Dmin, dt) : nullptr;
  // A density of 0 gives D' = D, so the compartments of a row before its
  // first cell and after its last take the full diffusivity, unless D - Dmin
  // is not finite (then 0 (D - Dmin) is NaN and so is D').
  const bool zeroIsFull = table && std::memcmp(&table[0].f, &full, sizeof full) == 0;
  const std::ptrdiff_t w = _dim.y + 2;
  const auto plain = [full](std::ptrdiff_t, auto) { return full; };
  for (int x = 0; x < _dim.x; ++x)
  {
    const std::ptrdiff_t row = (x + 1) * w + 1;
    const double* u = src + row;
    double* out = dst + row;
    Span cells = _anyCells ? _cellsInRow[static_cast<std::size_t>(x)] : Span{0, 0};
    if (cells.to > 0 && !zeroIsFull)
      cells = Span{0, _dim.y};
    stencilRow(u, out, w, 0, cells.from, g, cutOff, plain);
    const std::uint32_t* classes = _classes.data() + row;
    stencilRow(u, out, w, cells.from, cells.to, g, cutOff,
               [table, classes](std::ptrdiff_t y, auto lanes)
               {
      if constexpr (std::is_same_v<decltype(lanes), double>)
        return table[classes[y]].f;
      else
        return pairofdoubles::Pair{table[classes[y]].f, table[classes[y + 1]].f};
    });
    stencilRow(u, out, w, cells.to, _dim.y, g, cutOff, plain);
  }
}

void CellDensityKernels::sweep(const double* src, double* dst, double cutOff, double Dmin, double D, bool upward,
                               RowsDone done, void* context)
{
  // Sweep row i is bordered row i + 1 upward, dimX - i downward.
  auto tell = [&](int iFrom, int iTo)
  {
    if (done && iFrom < iTo)
    {
      if (upward)
        done(context, iFrom + 1, iTo);
      else
        done(context, _dim.x - iTo + 1, _dim.x - iFrom);
    }
  };
  if (uniform())
  {
    if (upward)
      YbDiffusionADE_Swap::diffuse_u_nofluxbc(src, dst, _dim, D, cutOff);
    else
      YbDiffusionADE_Swap::diffuse_v_nofluxbc(src, dst, _dim, D, cutOff);
    tell(0, _dim.x);
    return;
  }
  const double dt = ZereParam::getInstance()->Core_timestepDiffusion;
  Dmin = std::min(Dmin, D);
  const DensityField lanes{src, dst, _classes.data(), factors(_weights, D, Dmin, dt)};
  // The weights come from each compartment's class; the sweep's own go unused.
  adesweep::sweep<true>(adesweep::makeSweep(lanes, _dim.x, _dim.y, 0.0, 0.0, cutOff, upward), tell);
}

void CellDensityKernels::diffuse_u_nofluxbc(const double* src, double* dst, double cutOff, double Dmin, double D)
{
  sweep(src, dst, cutOff, Dmin, D, true, nullptr, nullptr);
}

void CellDensityKernels::diffuse_v_nofluxbc(const double* src, double* dst, double cutOff, double Dmin, double D,
                                            RowsDone done, void* context)
{
  sweep(src, dst, cutOff, Dmin, D, false, done, context);
}

namespace
{
// pass(kernels) with kernels of its own on the densities of one grid.
template <class Pass>
void withKernels(const double* density, const Pos2D& dim, Pass&& pass)
{
  CellDensityKernels kernels;
  kernels.setDensities(density, dim, ZereParam::getInstance()->_lowerDiffGran);
  pass(kernels);
}
}  // namespace

void diffuse_cellDensity(const double* src, double* dst, const Pos2D& dim, double k, double cutOff,
                         const double* density, double Dmin, double D)
{
  withKernels(density, dim, [&](CellDensityKernels& kernels) { kernels.diffuse(src, dst, k, cutOff, Dmin, D); });
}

void diffuse_u_nofluxbc(const double* src, double* dst, const Pos2D& dim, double cutOff, const double* density,
                        double Dmin, double D)
{
  withKernels(density, dim,
              [&](CellDensityKernels& kernels) { kernels.diffuse_u_nofluxbc(src, dst, cutOff, Dmin, D); });
}

void diffuse_v_nofluxbc(const double* src, double* dst, const Pos2D& dim, double cutOff, const double* density,
                        double Dmin, double D)
{
  withKernels(density, dim,
              [&](CellDensityKernels& kernels) { kernels.diffuse_v_nofluxbc(src, dst, cutOff, Dmin, D); });
}

double MinDiffusivityWarnings::floor(double D, double Dmin, const std::string& path)
{
  if (!(Dmin > D))
    return Dmin;
  if (std::find(_reported.begin(), _reported.end(), path) == _reported.end())
  {
    _reported.push_back(path);
    std::cerr << "*** WARNING: " << path << " is above the diffusivity; the diffusivity is used" << std::endl;
  }
  return D;
}

double MinDiffusivityWarnings::floor(double D, double Dmin, const char* prefix, const std::string& name,
                                     const char* suffix)
{
  if (!(Dmin > D))
    return Dmin;
  return floor(D, Dmin, prefix + name + suffix);
}
