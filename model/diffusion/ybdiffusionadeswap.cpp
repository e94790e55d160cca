#include "model/diffusion/ybdiffusionadeswap.h"

#include "model/core/grid2d.h"
#include "model/diffusion/pairofdoubles.h"
#include "model/diffusion/zerolayer.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace
{
struct Coefficients
{
  double a;
  double b;
};

Coefficients coefficients(double D)
{
  const double lambda = D * _PARAM(Core_timestepDiffusion) / GridSpecBase::MICROCMPT_FACE_AREA_CENTIMETERS_SQUARED;
  return {(1 - 2 * lambda) / (1 + 2 * lambda), lambda / (1 + 2 * lambda)};
}

using pairofdoubles::cut;
}  // namespace

YbDiffusionADE_Swap::YbDiffusionADE_Swap() : YbDiffusion(), _cutOff(1e-12) {}

YbDiffusionADE_Swap::~YbDiffusionADE_Swap() = default;

YbDiffusion* YbDiffusionADE_Swap::clone() const
{
  return new YbDiffusionADE_Swap(*this);
}

void YbDiffusionADE_Swap::smoother(YbSimulationGrid&, int, bool, bool, bool) {}

namespace
{
// One sweep, written once for both directions: compartments are taken in
// sweep order, and rowStep and colStep lead from a compartment to the next
// row and the next column of the sweep (+w and +1 upward, -w and -1
// downward). The neighbours the sweep has already passed come from dst, the
// others from src:
//   dst[c] = a src[c] + b (dst[c - rowStep] + src[c + rowStep]) + b (dst[c - colStep] + src[c + colStep]).
// Downward this is the stated formula with the two terms of each bracket
// exchanged, which addition does not notice.
struct Sweep
{
  const double* src;  // both at the sweep's first compartment
  double* dst;
  std::ptrdiff_t rowStep;
  std::ptrdiff_t colStep;
  int rows;
  int cols;
  double a;
  double b;
  double oneOut;  // 1 - b and 1 - 2 b, the no-flux divisors
  double twoOut;
  double cutOff;
};

Sweep makeSweep(const double* src, double* dst, const Pos2D& dim, double D, double cutOff, bool upward)
{
  const Coefficients c = coefficients(D);
  const std::ptrdiff_t w = dim.y + 2;
  const std::ptrdiff_t first = upward ? w + 1 : dim.x * w + dim.y;
  return Sweep{src + first, dst + first, upward ? w : -w, upward ? 1 : -1, dim.x, dim.y, c.a, c.b,
               1 - 1 * c.b, 1 - 2 * c.b, cutOff};
}

// Compartment c in sweep row i and sweep column k, with every edge rule.
template <bool NoFlux>
inline double value(const Sweep& s, std::ptrdiff_t c, int i, int k)
{
  const double* S = s.src;
  const double* D = s.dst;
  if (!NoFlux)
    return cut(s.a * S[c] + s.b * (D[c - s.rowStep] + S[c + s.rowStep]) + s.b * (D[c - s.colStep] + S[c + s.colStep]),
               s.cutOff);
  // Outside the grid a neighbour at the destination's level is the unknown
  // itself, moved to the left as the divisor; one at the source's level is
  // the compartment's own source value.
  const bool firstRow = i == 0;
  const bool firstCol = k == 0;
  const double prevRow = firstRow ? 0.0 : D[c - s.rowStep];
  const double nextRow = i == s.rows - 1 ? S[c] : S[c + s.rowStep];
  const double prevCol = firstCol ? 0.0 : D[c - s.colStep];
  const double nextCol = k == s.cols - 1 ? S[c] : S[c + s.colStep];
  double v = s.a * S[c] + s.b * (prevRow + nextRow) + s.b * (prevCol + nextCol);
  if (firstRow && firstCol)
    v = v / s.twoOut;
  else if (firstRow || firstCol)
    v = v / s.oneOut;
  return cut(v, s.cutOff);
}

// Sweep row i alone, in order.
template <bool NoFlux>
void plainRow(const Sweep& s, int i)
{
  for (int k = 0; k < s.cols; ++k)
  {
    const std::ptrdiff_t c = i * s.rowStep + k * s.colStep;
    s.dst[c] = value<NoFlux>(s, c, i, k);
  }
}

// Each compartment waits for its predecessor in the row, so a row loop is
// one long dependency chain. Rows are therefore swept BLOCK at a time as a
// wavefront, row r of the block one column behind row r - 1, which
// interleaves BLOCK independent chains; every compartment still sees exactly
// the values the plain order gives it. At wavefront step t row r is at
// column t - r; its two destination neighbours are results of the previous
// step, its own (previous column) and row r - 1's (previous row; the block's
// first row reads the row before the block), kept in registers.
//
// The uniform part runs while every row of the block is inside the columns
// without a rule of their own; the block's first steps (where its later rows
// have not started) and last steps (where its earlier rows are done) are
// unrolled, as their shape does not depend on the grid. A block may contain
// the first or last row of a no-flux sweep.
template <bool NoFlux, int BLOCK>
void blockOfRows(const Sweep& s, int i0)
{
  const double* S = s.src;
  double* D = s.dst;
  const std::ptrdiff_t rs = s.rowStep;
  const std::ptrdiff_t cs = s.colStep;
  const int lastCol = s.cols - 1;
  const bool topEdge = NoFlux && i0 == 0;
  const bool bottomEdge = NoFlux && i0 + BLOCK == s.rows;
  std::ptrdiff_t first[BLOCK];  // c_r at t = 0
  for (int r = 0; r < BLOCK; ++r)
    first[r] = (i0 + r) * rs - r * cs;

  // No-flux sweeps give the first and last columns rules of their own.
  constexpr int steadyFrom = NoFlux ? BLOCK : BLOCK - 1;
  const int steadyTo = NoFlux ? lastCol - 1 : lastCol;

#pragma GCC unroll 16
  for (int t = 0; t < steadyFrom; ++t)
#pragma GCC unroll 16
    for (int r = 0; r < BLOCK; ++r)
      if (r <= t)
        D[first[r] + t * cs] = value<NoFlux>(s, first[r] + t * cs, i0 + r, t - r);

  const double a = s.a;
  const double b = s.b;
  const double cutOff = s.cutOff;
  double last[BLOCK];
  for (int r = 0; r < BLOCK; ++r)
    last[r] = D[first[r] + (steadyFrom - 1) * cs];
  for (int t = steadyFrom; t <= steadyTo; ++t)
  {
    const std::ptrdiff_t o = t * cs;
#pragma GCC unroll 16
    for (int r = BLOCK - 1; r >= 0; --r)
    {
      const std::ptrdiff_t c = first[r] + o;
      const double prevRow = r == 0 ? (topEdge ? 0.0 : D[c - rs]) : last[r - 1];
      const double nextRow = r == BLOCK - 1 && bottomEdge ? S[c] : S[c + rs];
      double v = a * S[c] + b * (prevRow + nextRow) + b * (last[r] + S[c + cs]);
      if (r == 0 && topEdge)
        v = v / s.oneOut;
      last[r] = D[c] = cut(v, cutOff);
    }
  }

  // Steps steadyTo + 1 + j: row r is at column steadyTo + 1 + j - r while
  // that is a column of the grid.
#pragma GCC unroll 16
  for (int j = 0; j < BLOCK - (NoFlux ? 0 : 1); ++j)
#pragma GCC unroll 16
    for (int r = 0; r < BLOCK; ++r)
    {
      const int back = r - j - (NoFlux ? 0 : 1);  // columns before the last
      if (back >= 0)
      {
        const std::ptrdiff_t c = first[r] + (steadyTo + 1 + j) * cs;
        D[c] = value<NoFlux>(s, c, i0 + r, lastCol - back);
      }
    }
}

// The whole sweep. done(iFrom, iTo) is told of sweep rows iFrom ... iTo - 1
// as soon as the sweep will not read them again, in order.
template <bool NoFlux, class Done>
void sweep(const Sweep& s, Done&& done)
{
  // The blocks' uniform part needs the block's rows all inside at once.
  const bool wideEnough = s.cols >= 10;
  int i = 0;
  int released = 0;  // rows before this one are no longer read
  auto block = [&](auto rowsTag) {
    constexpr int B = decltype(rowsTag)::value;
    blockOfRows<NoFlux, B>(s, i);
    i += B;
    done(released, i - 1);  // the next rows read the block's last row
    released = i - 1;
  };
  if (wideEnough)
  {
    while (i + 8 <= s.rows)
      block(std::integral_constant<int, 8>());
    if (i + 4 <= s.rows)
      block(std::integral_constant<int, 4>());
    if (i + 2 <= s.rows)
      block(std::integral_constant<int, 2>());
  }
  for (; i < s.rows; ++i)
  {
    plainRow<NoFlux>(s, i);
    done(released, i);
    released = i;
  }
  done(released, s.rows);
}

struct NothingToDo
{
  void operator()(int, int) const {}
};

// The averaging of bordered rows xFrom ... xTo: U and W decay by h, and
// storeMean(j, mean) stores their mean at index j (one or two lanes).
template <class StoreMean>
void averageRowsWith(double* U, double* W, std::ptrdiff_t w, int ny, double h, int xFrom, int xTo,
                     StoreMean&& storeMean)
{
  using namespace pairofdoubles;
  for (std::ptrdiff_t x = xFrom; x <= xTo; ++x)
  {
    forEach(x * w + 1, x * w + 1 + ny, [&](std::ptrdiff_t j, auto lanes) {
      using V = decltype(lanes);
      const V u = load<V>(U + j) * h;
      const V v = load<V>(W + j) * h;
      store(U + j, u);
      store(W + j, v);
      storeMean(j, (v + u) * 0.5);
    });
  }
}

// X is the mean.
void averageRows(double* U, double* W, double* X, std::ptrdiff_t w, int ny, double h, int xFrom, int xTo)
{
  averageRowsWith(U, W, w, ny, h, xFrom, xTo,
                  [X](std::ptrdiff_t j, auto mean) { pairofdoubles::store(X + j, mean); });
}

// The same for CCL2, which also sets CCL5 and CXCL9 as fixed multiples of it.
void averageRatioRows(double* U, double* W, double* ccl2, double* ccl5, double* cxcl9, double rCCL5, double rCXCL9,
                      std::ptrdiff_t w, int ny, double h, int xFrom, int xTo)
{
  averageRowsWith(U, W, w, ny, h, xFrom, xTo, [=](std::ptrdiff_t j, auto c2) {
    pairofdoubles::store(ccl2 + j, c2);
    pairofdoubles::store(ccl5 + j, c2 * rCCL5);
    pairofdoubles::store(cxcl9 + j, rCXCL9 * c2);
  });
}

// Both sweeps of a field give +0 in every compartment when their sources
// (the current grid's two copies, border included) and the borders of their
// destinations, which the absorbing forms read, are +0: each stencil then
// sums zeros, and the cut-off stores any zero, or the NaN that non-finite
// coefficients would make of it, as +0.
bool sweepsGiveZero(const double* u, const double* v, const double* nu, const double* nv, const Pos2D& dim)
{
  const std::size_t n = static_cast<std::size_t>(dim.x + 2) * static_cast<std::size_t>(dim.y + 2);
  return zerolayer::isZero(u, n) && zerolayer::isZero(v, n) && zerolayer::borderIsZero(nu, dim) &&
         zerolayer::borderIsZero(nv, dim);
}

// What the averaging makes of two +0 solutions, computed as it computes it:
// U and W become 0 h, the field their mean.
struct ZeroAverage
{
  double uw;
  double mean;
};

ZeroAverage zeroAverage(double h)
{
  const double uw = 0.0 * h;
  return {uw, (uw + uw) * 0.5};
}

// The result of the sweeps and the averaging of a field whose sweeps give
// +0 everywhere.
ZeroAverage fillZeroField(double* nu, double* nv, double* nx, const Pos2D& dim, double h)
{
  const ZeroAverage z = zeroAverage(h);
  zerolayer::fillCompartments(nu, dim, z.uw);
  zerolayer::fillCompartments(nv, dim, z.uw);
  zerolayer::fillCompartments(nx, dim, z.mean);
  return z;
}

// sweepsGiveZero for molecule idx, from what the grids know of their arrays
// where they know it.
bool fieldSweepsGiveZero(const YbGrid& C, const YbGrid& N, YbGrid::GRID_IDX idx)
{
  const Pos2D dim = C.getRange();
  const std::size_t n = C.paddedSize();
  const unsigned copies = YbGrid::ZERO_U | YbGrid::ZERO_V;
  const bool sources = C.isKnownZero(idx, copies) ||
                       (zerolayer::isZero(C.moleculeU(idx).data(), n) && zerolayer::isZero(C.moleculeV(idx).data(), n));
  return sources && (N.isKnownZero(idx, copies) || (zerolayer::borderIsZero(N.moleculeU(idx).data(), dim) &&
                                                    zerolayer::borderIsZero(N.moleculeV(idx).data(), dim)));
}

// Stores fillZeroField's result for molecule idx, once fieldSweepsGiveZero
// has said yes, unless the next grid knows it holds it already. When the
// result is +0 the grid learns it of the copies (whose borders are +0, as
// fieldSweepsGiveZero found) and of the field where its border is +0.
void storeZeroField(YbGrid& N, YbGrid::GRID_IDX idx, double h)
{
  const ZeroAverage z = zeroAverage(h);
  const bool plusZero = zerolayer::isPlusZero(z.uw) && zerolayer::isPlusZero(z.mean);
  if (plusZero && N.isKnownZero(idx, YbGrid::ZERO_ALL))
    return;
  const Pos2D dim = N.getRange();
  fillZeroField(N.moleculeU(idx).data(), N.moleculeV(idx).data(), N.molecule(idx).data(), dim, h);
  if (!plusZero)
    return;
  N.declareZero(idx, YbGrid::ZERO_U | YbGrid::ZERO_V);
  if (zerolayer::borderIsZero(static_cast<const YbGrid&>(N).molecule(idx).data(), dim))
    N.declareZero(idx, YbGrid::ZERO_X);
}

// Whether the release of TNF from the shed receptor changes nothing on a
// grid whose shed-receptor field and copies are +0 in every compartment.
// Each compartment then gets -(k 0) added to the receptor and k 0 to TNF,
// zeros of opposite signs when k is finite. Adding -0 changes nothing;
// adding +0 changes only a -0, which the receptor's +0 is not, and which
// this solver never leaves in TNF: the sweeps store +0 or more, the
// averaging multiplies and adds values of positive sign, and a sum is -0
// only when both terms are.
bool releaseIsIdleOnZero(const ZeroAverage& shed)
{
  const Params& p = *ZereParam::getInstance();
  const double kRdt = p.Molecular_TNF_KD2 * p.Molecular_TNF_kOn2 * p.Core_timestepDiffusion;
  return zerolayer::isPlusZero(shed.uw) && zerolayer::isPlusZero(shed.mean) && std::isfinite(kRdt);
}

// The downward sweep with the averaging of each row done as soon as the
// sweep has finished with it, while the row is still in cache; the upward
// solution must be complete. average(xFrom, xTo) averages bordered rows.
template <class Average>
void downwardThenAverage(const double* src, double* dst, const Pos2D& dim, double D, double cutOff, bool noFlux,
                         Average&& average)
{
  const Sweep s = makeSweep(src, dst, dim, D, cutOff, false);
  // Downward sweep row i is bordered row dim.x - i.
  auto done = [&](int iFrom, int iTo) {
    if (iFrom < iTo)
      average(dim.x - iTo + 1, dim.x - iFrom);
  };
  if (noFlux)
    sweep<true>(s, done);
  else
    sweep<false>(s, done);
}
}  // namespace

void YbDiffusionADE_Swap::diffuse_u(const double* src, double* dst, const Pos2D& dim, double D, double cutOff)
{
  sweep<false>(makeSweep(src, dst, dim, D, cutOff, true), NothingToDo());
}

void YbDiffusionADE_Swap::diffuse_v(const double* src, double* dst, const Pos2D& dim, double D, double cutOff)
{
  sweep<false>(makeSweep(src, dst, dim, D, cutOff, false), NothingToDo());
}

void YbDiffusionADE_Swap::diffuse_u_nofluxbc(const double* src, double* dst, const Pos2D& dim, double D,
                                             double cutOff)
{
  sweep<true>(makeSweep(src, dst, dim, D, cutOff, true), NothingToDo());
}

void YbDiffusionADE_Swap::diffuse_v_nofluxbc(const double* src, double* dst, const Pos2D& dim, double D,
                                             double cutOff)
{
  sweep<true>(makeSweep(src, dst, dim, D, cutOff, false), NothingToDo());
}

void YbDiffusionADE_Swap::diffuse_avg(double* U, double* W, double* X, const Pos2D& dim, double k)
{
  const double h = std::exp(-k * _PARAM(Core_timestepDiffusion));
  averageRows(U, W, X, dim.y + 2, dim.y, h, 1, dim.x);
}

void YbDiffusionADE_Swap::diffuse_avg_ratio(double* U, double* W, double* ccl2, double* ccl5, double* cxcl9,
                                            const Pos2D& dim, double k)
{
  const double rCCL5 = chemokineRatio(_PARAM(Core_Mac_dCCL5), _PARAM(Core_Mac_dCCL2));
  const double rCXCL9 = chemokineRatio(_PARAM(Core_Mac_dCXCL9), _PARAM(Core_Mac_dCCL2));
  const double h = std::exp(-k * _PARAM(Core_timestepDiffusion));
  averageRatioRows(U, W, ccl2, ccl5, cxcl9, rCCL5, rCXCL9, dim.y + 2, dim.y, h, 1, dim.x);
}

void YbDiffusionADE_Swap::degrade(double* out, double* in, const Pos2D& dim, double rate, double t)
{
  decayValues(in, out, static_cast<std::size_t>(dim.x) * static_cast<std::size_t>(dim.y), rate, t, _cutOff);
}

void YbDiffusionADE_Swap::diffuse_degrade(YbGrid& grid)
{
  bindUnbindShed(grid);
}

void YbDiffusionADE_Swap::diffuse(YbSimulationGrid& grid, int time, bool diffuseO2, bool diffuseMod,
                                  bool diffuseDrugs)
{
  const Params& p = *ZereParam::getInstance();
  YbGrid& C = grid.getCurrentGrid();
  YbGrid& N = grid.getNextGrid();
  // Read through this: a mutable reference would forget what C knows.
  const YbGrid& from = C;
  const Pos2D dim = C.getRange();
  const double dt = p.Core_timestepDiffusion;

  const std::ptrdiff_t w = dim.y + 2;
  // One field: the upward sweep, then the downward one with the averaging
  // of U and W into X following it row by row; then(xFrom, xTo) is told of
  // the bordered rows each averaging has finished.
  auto sweepAndAverage = [&](const double* u, const double* v, double* nu, double* nv, double* nx, double D,
                             double h, bool noFlux, auto&& then) {
    if (noFlux)
      diffuse_u_nofluxbc(u, nu, dim, D, _cutOff);
    else
      diffuse_u(u, nu, dim, D, _cutOff);
    downwardThenAverage(v, nv, dim, D, _cutOff, noFlux, [&](int xFrom, int xTo) {
      averageRows(nu, nv, nx, w, dim.y, h, xFrom, xTo);
      then(xFrom, xTo);
    });
  };
  // A field whose sweeps give zero everywhere gets the known result
  // instead, then is not told, and the pass returns false.
  auto pass = [&](const double* u, const double* v, double* nu, double* nv, double* nx, double D, double k,
                  bool noFlux, auto&& then) {
    const double h = std::exp(-k * dt);
    if (sweepsGiveZero(u, v, nu, nv, dim))
    {
      fillZeroField(nu, nv, nx, dim, h);
      return false;
    }
    sweepAndAverage(u, v, nu, nv, nx, D, h, noFlux, then);
    return true;
  };
  // The same for a molecule of the grid, which also keeps what the grids
  // know of its arrays.
  auto fieldThen = [&](YbGrid::GRID_IDX idx, double D, double k, bool noFlux, auto&& then) {
    const double h = std::exp(-k * dt);
    if (fieldSweepsGiveZero(from, N, idx))
    {
      storeZeroField(N, idx, h);
      return false;
    }
    sweepAndAverage(from.moleculeU(idx).data(), from.moleculeV(idx).data(), N.moleculeU(idx).data(),
                    N.moleculeV(idx).data(), N.molecule(idx).data(), D, h, noFlux, then);
    return true;
  };
  auto field = [&](YbGrid::GRID_IDX idx, double D, double k, bool noFlux) {
    fieldThen(idx, D, k, noFlux, [](int, int) {});
  };

  // The sweeps store +0 or values above the (positive) cut-off; with a
  // finite positive h the averaging leaves U and W at +0 or above and the
  // field their mean, so TNF and its copies are finite and never -0 when
  // the field is finite, which each row is checked for right after its
  // averaging. Nothing changes TNF again before the binding.
  const double hTNF = std::exp(-p.Core_kDeg * dt);
  bool tnfIsPlain = hTNF > 0.0 && std::isfinite(hTNF);
  const double* tnf = static_cast<const YbGrid&>(N).molecule(YbGrid::TNF).data();
  fieldThen(YbGrid::TNF, p.Core_diffusivityTNF, p.Core_kDeg, false, [&](int xFrom, int xTo) {
    if (tnfIsPlain)
      tnfIsPlain = zerolayer::isFinite(tnf + xFrom * w + 1, static_cast<std::size_t>((xTo - xFrom) * w + dim.y));
  });
  // The shed receptor does not decay in this scheme (k = 0 leaves U and W as
  // they are). Without dosed antibodies nothing else touches it or TNF before
  // its release, so each row releases its TNF while it is still in cache.
  const bool releaseNow = !bindsAntibodies();
  const bool shedMoved =
      fieldThen(YbGrid::SHED_TNFR2, p.Molecular_TNF_diffusivityShedTNFR2, 0.0, false, [&](int xFrom, int xTo) {
        if (releaseNow)
          releaseShedTNFR2(N, xFrom, xTo);
      });
  const bool releases = shedMoved || !releaseIsIdleOnZero(zeroAverage(std::exp(-0.0 * dt)));
  if (releaseNow && !shedMoved && releases)
    releaseShedTNFR2(N, 1, dim.x);
  if (p.Core_dAttractant != 0.0)
    field(YbGrid::MAC_ATTRACTANT, p.Core_diffusivityChemokines, p.Core_ChemokinekDeg, false);
  else
    carryOver(C, N, YbGrid::MAC_ATTRACTANT);
  diffuseChemokines(from, N);
  field(YbGrid::IL10, p.Core_diffusivityIL10, p.Core_Ikdeg, false);
  field(YbGrid::TGFB_ACTIVE, p.Core_diffusivityTGFBActive, p.Core_degRateTGFBActive, false);
  decayTGFBInactive(from, N);

  if (diffuseDrugs)
  {
    for (AntibioticSimulationGrid* record : C.getAntibioticSimulationGridList())
    {
      AntibioticGrid& src = *record->getCurrentGrid();
      AntibioticGrid& to = *record->getNextGrid();
      const double D = record->getDiffusivity();
      const double k = record->getDegRateConst();
      pass(src._u_grid.data(), src._v_grid.data(), to._u_grid.data(), to._v_grid.data(), to._grid.data(), D, k, true,
           [](int, int) {});
      degrade(to._casBnd_grid.data(), src._casBnd_grid.data(), dim, k, dt);
      degrade(to._epithBnd_grid.data(), src._epithBnd_grid.data(), dim, k, dt);
      record->swapGrids();
    }
  }

  const bool modOn = modulatorsOn(diffuseMod, time);
  for (const Modulator& m : MODULATORS)
  {
    if (modOn)
      field(m.idx, p.*m.diffusivity, p.*m.degRate, true);
    else
      carryOver(C, N, m.idx);
  }

  if (diffuseO2)
    field(YbGrid::O2, p.Fba_O2_diffusivityO2, p.Fba_O2_degRateConstO2, true);
  else
    carryOver(C, N, YbGrid::O2);

  if (!releaseNow)
  {
    bindAntibodies(N, tnfIsPlain && _cutOff > 0.0);
    if (releases)
      releaseShedTNFR2(N, 1, dim.x);
  }
  grid.swap();
}

void YbDiffusionADE_Swap::diffuseChemokines(const YbGrid& C, YbGrid& N)
{
  const Params& p = *ZereParam::getInstance();
  const Pos2D dim = C.getRange();
  const std::ptrdiff_t w = dim.y + 2;
  const double* u = C.moleculeU(YbGrid::CCL2).data();
  const double* v = C.moleculeV(YbGrid::CCL2).data();
  double* nu = N.moleculeU(YbGrid::CCL2).data();
  double* nv = N.moleculeV(YbGrid::CCL2).data();
  double* ccl2 = N.molecule(YbGrid::CCL2).data();
  double* ccl5 = N.molecule(YbGrid::CCL5).data();
  double* cxcl9 = N.molecule(YbGrid::CXCL9).data();
  const double D = p.Core_diffusivityChemokines;
  const double rCCL5 = chemokineRatio(p.Core_Mac_dCCL5, p.Core_Mac_dCCL2);
  const double rCXCL9 = chemokineRatio(p.Core_Mac_dCXCL9, p.Core_Mac_dCCL2);
  const double h = std::exp(-p.Core_ChemokinekDeg * p.Core_timestepDiffusion);
  if (sweepsGiveZero(u, v, nu, nv, dim))
  {
    const double c2 = fillZeroField(nu, nv, ccl2, dim, h).mean;
    zerolayer::fillCompartments(ccl5, dim, c2 * rCCL5);
    zerolayer::fillCompartments(cxcl9, dim, rCXCL9 * c2);
    return;
  }
  diffuse_u(u, nu, dim, D, _cutOff);
  downwardThenAverage(v, nv, dim, D, _cutOff, false, [&](int xFrom, int xTo) {
    averageRatioRows(nu, nv, ccl2, ccl5, cxcl9, rCCL5, rCXCL9, w, dim.y, h, xFrom, xTo);
  });
}
