#include "model/diffusion/ybdiffusionadeswap.h"

#include "model/core/grid2d.h"
#include "model/core/pairofdoubles.h"
#include "model/core/vectorlanes.h"
#include "model/core/zerolayer.h"
#include "model/diffusion/adesweep.h"
#include "model/diffusion/adewide.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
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

}  // namespace

// A field with absorbing edges that the step sweeps, and what follows its
// averaging on each row.
struct YbDiffusionADE_Swap::FieldJob
{
  YbGrid::GRID_IDX idx;
  double D;
  double h;
  Absorbing::After after;
};

int YbDiffusionADE_Swap::widestLanes()
{
  return vectorlanes::widest(adewide::COMPILED);
}

YbDiffusionADE_Swap::YbDiffusionADE_Swap(int lanes) : YbDiffusion(), _cutOff(1e-12), _lanes(lanes)
{
  vectorlanes::check(lanes, adewide::COMPILED, false, "YbDiffusionADE_Swap::YbDiffusionADE_Swap");
}

YbDiffusionADE_Swap::~YbDiffusionADE_Swap() = default;

YbDiffusion* YbDiffusionADE_Swap::clone() const
{
  return new YbDiffusionADE_Swap(*this);
}

void YbDiffusionADE_Swap::smoother(YbSimulationGrid&, int, bool, bool, bool) {}

double* YbDiffusionADE_Swap::Packed::aligned(std::size_t n)
{
  // Packed stores of two or four lanes then never straddle two cache lines.
  constexpr std::size_t LINE = 64;
  if (values.size() < n + LINE / sizeof(double))
    values.resize(n + LINE / sizeof(double));
  const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(values.data()) % LINE;
  return values.data() + (LINE - misalignment) % LINE / sizeof(double);
}

namespace
{
using pairofdoubles::Pair;

using adesweep::makeSweep;
using adesweep::NothingToDo;
using adesweep::Sweep;
using adesweep::sweep;

// Where a sweep reads its sources and keeps its results (adesweep.h): one
// field in its own arrays, or two fields side by side in the lanes of a Pair
// (TwoFields), which does both fields' arithmetic in one instruction each.
struct OneField
{
  using V = double;
  static constexpr int BLOCK = 6;  // rows of a wavefront, the fastest measured
  const double* src;
  double* dst;
  double source(std::ptrdiff_t c) const { return src[c]; }
  double result(std::ptrdiff_t c) const { return dst[c]; }
  void store(std::ptrdiff_t c, double v) const { dst[c] = v; }
  OneField at(std::ptrdiff_t c) const { return {src + c, dst + c}; }
  static double cut(double v, double cutOff) { return pairofdoubles::cut(v, cutOff); }
  static double cutKept(double v, double cutOff) { return pairofdoubles::cut(v, cutOff); }
};

// Field A in lane 0, B in lane 1: the sources come from each field's own
// array, the results go to one packed array, compartment c at
// 2 (dstOffset + c) and 2 (dstOffset + c) + 1 of dst.
struct TwoFields
{
  using V = Pair;
  static constexpr int BLOCK = 4;  // the fastest measured
  const double* srcA;
  const double* srcB;
  double* dst;
  std::ptrdiff_t dstOffset;
  Pair source(std::ptrdiff_t c) const { return Pair{srcA[c], srcB[c]}; }
  Pair result(std::ptrdiff_t c) const { return pairofdoubles::load<Pair>(dst + 2 * (dstOffset + c)); }
  void store(std::ptrdiff_t c, Pair v) const { pairofdoubles::store(dst + 2 * (dstOffset + c), v); }
  TwoFields at(std::ptrdiff_t c) const { return {srcA + c, srcB + c, dst, dstOffset + c}; }
  static Pair cut(Pair v, Pair cutOff) { return pairofdoubles::cut(v, cutOff); }
  // A predicted branch lets the value go on without waiting for the
  // comparison.
  static Pair cutKept(Pair v, Pair cutOff)
  {
    if (__builtin_expect(pairofdoubles::bothGreater(v, cutOff), 1))
      return v;
    return cut(v, cutOff);
  }
};

// The upward results of two fields, a few rows of them.
typedef adesweep::RingOfRows<2, TwoFields::BLOCK> TwoUpwardRows;

Sweep<OneField> makeSweep(const double* src, double* dst, const Pos2D& dim, double D, double cutOff, bool upward)
{
  const Coefficients c = coefficients(D);
  return makeSweep(OneField{src, dst}, dim.x, dim.y, c.a, c.b, cutOff, upward);
}

// A field's two solutions in the next grid and their decay factor.
struct Averaged
{
  double* u;
  double* w;
  double h;
};

// The averaging at index j (one or two lanes) from the two sweep results
// u0 and w0: the solutions decay by h, and storeMean(j, mean) stores their
// mean.
template <class V, class StoreMean>
inline void averageAt(const Averaged& f, std::ptrdiff_t j, V u0, V w0, StoreMean& storeMean)
{
  const V u = u0 * f.h;
  const V v = w0 * f.h;
  pairofdoubles::store(f.u + j, u);
  pairofdoubles::store(f.w + j, v);
  storeMean(j, (v + u) * 0.5);
}

// The averaging of bordered rows xFrom ... xTo, the sweeps' results being
// in the solutions' own arrays.
template <class StoreMean>
void averageRowsWith(const Averaged& f, std::ptrdiff_t w, int ny, int xFrom, int xTo, StoreMean&& storeMean)
{
  using pairofdoubles::load;
  for (std::ptrdiff_t x = xFrom; x <= xTo; ++x)
    pairofdoubles::forEach(x * w + 1, x * w + 1 + ny,
                           [&](std::ptrdiff_t j, auto lanes)
                           {
      using V = decltype(lanes);
      averageAt(f, j, load<V>(f.u + j), load<V>(f.w + j), storeMean);
    });
}

// Two packed entries (compartment j's lanes) as A's and B's values; for a
// Pair, compartments j and j + 1.
inline void unpack(const double* p, double& a, double& b)
{
  a = p[0];
  b = p[1];
}

inline void unpack(const double* p, Pair& a, Pair& b)
{
  const Pair first = pairofdoubles::load<Pair>(p);
  const Pair second = pairofdoubles::load<Pair>(p + 2);
  pairofdoubles::unpackLanes(first, second, a, b);
}

// The same for two fields whose sweeps' results are packed, A in lane 0 and
// B in lane 1: the upward ones in the rows of up, the downward ones in pv.
template <class MeanA, class MeanB>
void averageTwoRows(const TwoUpwardRows& up, const double* pv, const Averaged& A, const Averaged& B, std::ptrdiff_t w,
                    int ny, int xFrom, int xTo, MeanA&& meanA, MeanB&& meanB)
{
  for (std::ptrdiff_t x = xFrom; x <= xTo; ++x)
  {
    const std::ptrdiff_t row = x * w;
    const double* pux = up.row(x);
    pairofdoubles::forEach(row + 1, row + 1 + ny,
                           [&](std::ptrdiff_t j, auto lanes)
                           {
      using V = decltype(lanes);
      V uA, uB, wA, wB;
      unpack(pux + 2 * (j - row), uA, uB);
      unpack(pv + 2 * j, wA, wB);
      averageAt(A, j, uA, wA, meanA);
      averageAt(B, j, uB, wB, meanB);
    });
  }
}

// The mean is the field.
struct MeanTo
{
  double* x;
  template <class V>
  void operator()(std::ptrdiff_t j, V mean) const
  {
    pairofdoubles::store(x + j, mean);
  }
};

// The mean is the field, whose finiteness is gathered on the way.
struct MeanToSeeing
{
  double* x;
  zerolayer::FiniteValues* seen;
  template <class V>
  void operator()(std::ptrdiff_t j, V mean) const
  {
    pairofdoubles::store(x + j, mean);
    seen->see(mean);
  }
};

// The mean is not stored (CCL2's, in a sub-step whose chemokine means are
// not due).
struct NoMean
{
  template <class V>
  void operator()(std::ptrdiff_t, V) const
  {
  }
};

// The mean is CCL2, and CCL5 and CXCL9 are fixed multiples of it.
struct MeanWithRatios
{
  double* ccl2;
  double* ccl5;
  double* cxcl9;
  double rCCL5;
  double rCXCL9;
  template <class V>
  void operator()(std::ptrdiff_t j, V c2) const
  {
    pairofdoubles::store(ccl2 + j, c2);
    pairofdoubles::store(ccl5 + j, c2 * rCCL5);
    pairofdoubles::store(cxcl9 + j, rCXCL9 * c2);
  }
};

void averageRows(double* U, double* W, double* X, std::ptrdiff_t w, int ny, double h, int xFrom, int xTo)
{
  averageRowsWith(Averaged{U, W, h}, w, ny, xFrom, xTo, MeanTo{X});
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

// The two solutions of a field whose sweeps give +0 everywhere, after the
// averaging.
ZeroAverage fillZeroSolutions(double* nu, double* nv, const Pos2D& dim, double h)
{
  const ZeroAverage z = zeroAverage(h);
  zerolayer::fillCompartments(nu, dim, z.uw);
  zerolayer::fillCompartments(nv, dim, z.uw);
  return z;
}

// The same with the field, their mean.
ZeroAverage fillZeroField(double* nu, double* nv, double* nx, const Pos2D& dim, double h)
{
  const ZeroAverage z = fillZeroSolutions(nu, nv, dim, h);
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

// The downward sweep s with the averaging of each row done as soon as the
// sweep has finished with it, while the row is still in cache; the upward
// solution must be complete. average(xFrom, xTo) averages bordered rows.
template <class L, class Average>
void downwardThenAverage(const Sweep<L>& s, const Pos2D& dim, bool noFlux, Average&& average)
{
  // Downward sweep row i is bordered row dim.x - i.
  auto done = [&](int iFrom, int iTo)
  {
    if (iFrom < iTo)
      average(dim.x - iTo + 1, dim.x - iFrom);
  };
  if (noFlux)
    sweep<true>(s, done);
  else
    sweep<false>(s, done);
}

// One field: the upward sweep, then the downward one with average(xFrom,
// xTo) told of the bordered rows it has finished, which it averages.
template <class Average>
void sweepAndAverage(const double* u, const double* v, double* nu, double* nv, const Pos2D& dim, double D, bool noFlux,
                     double cutOff, Average&& average)
{
  if (noFlux)
    YbDiffusionADE_Swap::diffuse_u_nofluxbc(u, nu, dim, D, cutOff);
  else
    YbDiffusionADE_Swap::diffuse_u(u, nu, dim, D, cutOff);
  downwardThenAverage(makeSweep(v, nv, dim, D, cutOff, false), dim, noFlux, average);
}

// The same, with the averaging into nx by h.
void sweepAndAverage(const double* u, const double* v, double* nu, double* nv, double* nx, const Pos2D& dim, double D,
                     double h, bool noFlux, double cutOff)
{
  sweepAndAverage(u, v, nu, nv, dim, D, noFlux, cutOff,
                  [&](int xFrom, int xTo) { averageRows(nu, nv, nx, dim.y + 2, dim.y, h, xFrom, xTo); });
}

// CCL2's sweeps give zero everywhere (found as sweepsGiveZero finds it):
// CCL2 (decaying by h) and, as its multiples, CCL5 and CXCL9 then get the
// known result (its two solutions alone unless means are due).
bool chemokinesGiveZero(const YbGrid& C, YbGrid& N, double h, double rCCL5, double rCXCL9, bool means)
{
  const Pos2D dim = C.getRange();
  double* nu = N.moleculeU(YbGrid::CCL2).data();
  double* nv = N.moleculeV(YbGrid::CCL2).data();
  if (!sweepsGiveZero(C.moleculeU(YbGrid::CCL2).data(), C.moleculeV(YbGrid::CCL2).data(), nu, nv, dim))
    return false;
  const double c2 = fillZeroSolutions(nu, nv, dim, h).mean;
  if (!means)
    return true;
  zerolayer::fillCompartments(N.molecule(YbGrid::CCL2).data(), dim, c2);
  zerolayer::fillCompartments(N.molecule(YbGrid::CCL5).data(), dim, c2 * rCCL5);
  zerolayer::fillCompartments(N.molecule(YbGrid::CXCL9).data(), dim, rCXCL9 * c2);
  return true;
}

// Copies the border of two fields' arrays into the packed array.
void packBorder(double* packed, const double* a, const double* b, const Pos2D& dim)
{
  const std::ptrdiff_t w = dim.y + 2;
  const std::ptrdiff_t lastRow = (dim.x + 1) * w;
  adesweep::forEachBorderIndex(w, lastRow,
                               [&](std::ptrdiff_t j)
                               {
    packed[2 * j] = a[j];
    packed[2 * j + 1] = b[j];
  });
}

// average(job, xFrom, xTo) averages the job's bordered rows.
template <class Job, class Average>
void sweepOneField(const YbGrid& C, YbGrid& N, const Job& job, double cutOff, Average&& average)
{
  sweepAndAverage(C.moleculeU(job.idx).data(), C.moleculeV(job.idx).data(), N.moleculeU(job.idx).data(),
                  N.moleculeV(job.idx).data(), C.getRange(), job.D, false, cutOff,
                  [&](int xFrom, int xTo) { average(job, xFrom, xTo); });
}

// Fields A and B swept together in the lanes of a Pair: the same values as
// sweeping each alone. The downward results go to the packed array pv (2
// entries per compartment, border copied from the next grid's), then the
// upward ones to a few rows in pu (TwoUpwardRows::size(dimY + 2) values),
// averageTwo(up, xFrom, xTo) told of the bordered rows finished there in
// order, which it averages.
template <class Job, class AverageTwo>
void sweepTwoFields(const YbGrid& C, YbGrid& N, const Job& A, const Job& B, double cutOff, double* pu, double* pv,
                    AverageTwo&& averageTwo)
{
  const Pos2D dim = C.getRange();
  packBorder(pv, N.moleculeV(A.idx).data(), N.moleculeV(B.idx).data(), dim);
  const Coefficients ca = coefficients(A.D);
  const Coefficients cb = coefficients(B.D);
  const Pair a = {ca.a, cb.a};
  const Pair b = {ca.b, cb.b};
  const Pair cut = {cutOff, cutOff};
  const TwoFields down{C.moleculeV(A.idx).data(), C.moleculeV(B.idx).data(), pv, 0};
  sweep<false>(makeSweep(down, dim.x, dim.y, a, b, cut, false), NothingToDo());
  const double* borders[2] = {N.moleculeU(A.idx).data(), N.moleculeU(B.idx).data()};
  TwoUpwardRows up(pu, borders, dim.y + 2);
  // Upward sweep row i is bordered row i + 1.
  auto done = [&](int iFrom, int iTo)
  {
    if (iFrom < iTo)
      averageTwo(up, iFrom + 1, iTo);
  };
  const TwoFields upward{C.moleculeU(A.idx).data(), C.moleculeU(B.idx).data(), pu, 0};
  sweep<false>(makeSweep(upward, dim.x, dim.y, a, b, cut, true), done, up);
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

void YbDiffusionADE_Swap::diffuse_u_nofluxbc(const double* src, double* dst, const Pos2D& dim, double D, double cutOff)
{
  sweep<true>(makeSweep(src, dst, dim, D, cutOff, true), NothingToDo());
}

void YbDiffusionADE_Swap::diffuse_v_nofluxbc(const double* src, double* dst, const Pos2D& dim, double D, double cutOff)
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
  averageRowsWith(Averaged{U, W, h}, dim.y + 2, dim.y, 1, dim.x, MeanWithRatios{ccl2, ccl5, cxcl9, rCCL5, rCXCL9});
}

void YbDiffusionADE_Swap::degrade(double* out, double* in, const Pos2D& dim, double rate, double t)
{
  decayValues(in, out, static_cast<std::size_t>(dim.x) * static_cast<std::size_t>(dim.y), rate, t, _cutOff);
}

void YbDiffusionADE_Swap::diffuse_degrade(YbGrid& grid)
{
  bindUnbindShed(grid);
}

void YbDiffusionADE_Swap::diffuse(YbSimulationGrid& grid, int time, bool diffuseO2, bool diffuseMod, bool diffuseDrugs)
{
  const Params& p = *ZereParam::getInstance();
  YbGrid& C = grid.getCurrentGrid();
  YbGrid& N = grid.getNextGrid();
  // Read through this: a mutable reference would forget what C knows.
  const YbGrid& from = C;
  const Pos2D dim = C.getRange();
  const double dt = p.Core_timestepDiffusion;

  // The fields with absorbing edges: one whose sweeps give zero everywhere
  // gets the known result at once (and the grids keep what they know of
  // it); the others are swept afterwards, two at a time.
  FieldJob jobs[std::size(ABSORBING)];
  int nJobs = 0;
  auto absorbing = [&](YbGrid::GRID_IDX idx, double D, double h, Absorbing::After after)
  {
    if (fieldSweepsGiveZero(from, N, idx))
    {
      storeZeroField(N, idx, h);
      return false;
    }
    jobs[nJobs++] = FieldJob{idx, D, h, after};
    return true;
  };
  // Without dosed antibodies nothing else touches the shed receptor or TNF
  // before its release, so each row releases its TNF while it is still in
  // cache; only the binding asks whether TNF is finite.
  const bool releaseNow = !bindsAntibodies();
  const double rCCL5 = chemokineRatio(p.Core_Mac_dCCL5, p.Core_Mac_dCCL2);
  const double rCXCL9 = chemokineRatio(p.Core_Mac_dCXCL9, p.Core_Mac_dCCL2);
  bool shedMoved = false;
  double hShed = 1.0;
  for (const Absorbing& row : ABSORBING)
  {
    if (!runs(row, p))
    {
      carryOver(C, N, row.idx);
      continue;
    }
    const double D = p.*row.diffusivity;
    const double h = std::exp(-degRateOf(row, p, false) * dt);
    switch (row.after)
    {
      case Absorbing::CHECK_FINITE:
        absorbing(row.idx, D, h, releaseNow ? Absorbing::NOTHING : Absorbing::CHECK_FINITE);
        break;
      case Absorbing::RELEASE:
        shedMoved = absorbing(row.idx, D, h, releaseNow ? Absorbing::RELEASE : Absorbing::NOTHING);
        hShed = h;
        break;
      case Absorbing::RATIOS:
        if (!chemokinesGiveZero(from, N, h, rCCL5, rCXCL9, chemokineMeansDue()))
          jobs[nJobs++] = FieldJob{row.idx, D, h, Absorbing::RATIOS};
        break;
      case Absorbing::NOTHING: absorbing(row.idx, D, h, Absorbing::NOTHING); break;
    }
  }
  decayTGFBInactive(from, N);

  // The sweeps store +0 or values above the (positive) cut-off; with a
  // finite positive h the averaging leaves U and W at +0 or above and the
  // field their mean, so TNF and its copies are finite and never -0 when
  // the field is finite, which each row is checked for right after its
  // averaging when antibodies bind. Nothing changes TNF again before the
  // binding.
  const double hTNF = std::exp(-p.Core_kDeg * dt);
  bool tnfIsPlain = hTNF > 0.0 && std::isfinite(hTNF);
  sweepJobs(from, N, jobs, nJobs, tnfIsPlain);
  const bool releases = shedMoved || !releaseIsIdleOnZero(zeroAverage(hShed));
  if (releaseNow && !shedMoved && releases)
    releaseShedTNFR2(N, 1, dim.x);

  diffuseNoFluxFields(C, N, time, diffuseO2, diffuseMod, diffuseDrugs);
  if (!releaseNow)
  {
    bindAntibodies(N, tnfIsPlain && _cutOff > 0.0);
    if (releases)
      releaseShedTNFR2(N, 1, dim.x);
  }
  grid.swap();
}

void YbDiffusionADE_Swap::sweepJobs(const YbGrid& C, YbGrid& N, const FieldJob* jobs, int nJobs, bool& tnfIsPlain)
{
  const Params& p = *ZereParam::getInstance();
  const Pos2D dim = C.getRange();
  const std::ptrdiff_t w = dim.y + 2;
  const double* tnf = static_cast<const YbGrid&>(N).molecule(YbGrid::TNF).data();
  const double rCCL5 = chemokineRatio(p.Core_Mac_dCCL5, p.Core_Mac_dCCL2);
  const double rCXCL9 = chemokineRatio(p.Core_Mac_dCXCL9, p.Core_Mac_dCCL2);
  double* ccl5 = N.molecule(YbGrid::CCL5).data();
  double* cxcl9 = N.molecule(YbGrid::CXCL9).data();
  zerolayer::FiniteValues tnfSeen;
  bool tnfMeansFinite = true;  // as the four-lane averaging found them
  auto arraysOf = [&](const FieldJob& job) {
    return Averaged{N.moleculeU(job.idx).data(), N.moleculeV(job.idx).data(), job.h};
  };
  auto withMean = [&](const FieldJob& job, auto&& f)
  {
    double* nx = N.molecule(job.idx).data();
    if (job.after == Absorbing::RATIOS && !chemokineMeansDue())
      f(NoMean{});
    else if (job.after == Absorbing::RATIOS)
      f(MeanWithRatios{nx, ccl5, cxcl9, rCCL5, rCXCL9});
    else if (job.after == Absorbing::CHECK_FINITE)
      f(MeanToSeeing{nx, &tnfSeen});
    else
      f(MeanTo{nx});
  };
  // TNF is checked from the first compartment of row xFrom to the last of
  // row xTo: its means as the averaging stores them, and here the border
  // values between those rows.
  auto finish = [&](const FieldJob& job, int xFrom, int xTo)
  {
    if (job.after == Absorbing::CHECK_FINITE)
      for (std::ptrdiff_t x = xFrom; x < xTo; ++x)
      {
        tnfSeen.see(tnf[x * w + dim.y + 1]);
        tnfSeen.see(tnf[(x + 1) * w]);
      }
    else if (job.after == Absorbing::RELEASE)
      releaseShedTNFR2(N, xFrom, xTo);
  };
  // Fields four or two at a time; TNF's job comes first, so it is final
  // before any release. The upward results take a few rows, the downward
  // ones a whole array, both aligned to a cache line.
  const std::size_t upRows = std::max(adewide::upwardRowsSize(dim.y), TwoUpwardRows::size(w));
  double* pu = _packed.aligned(upRows + static_cast<std::size_t>(_lanes) * C.paddedSize());
  double* pv = pu + upRows;
  int j = 0;
  // Three or four fields in four lanes (three is a default run's TNF, CCL2
  // and IL-10); two left over go together, one alone.
  while (_lanes == 4 && nJobs - j >= 3)
  {
    const int n = std::min(4, nJobs - j);
    adewide::FourFields f{};
    f.count = n;
    f.ratioLane = -1;
    f.ratioLaneMeans = chemokineMeansDue();
    f.ccl5 = ccl5;
    f.cxcl9 = cxcl9;
    f.rCCL5 = rCCL5;
    f.rCXCL9 = rCXCL9;
    for (int l = 0; l < 4; ++l)
    {
      const FieldJob& job = jobs[j + std::min(l, n - 1)];
      f.u[l] = C.moleculeU(job.idx).data();
      f.v[l] = C.moleculeV(job.idx).data();
      f.nu[l] = N.moleculeU(job.idx).data();
      f.nv[l] = N.moleculeV(job.idx).data();
      f.nx[l] = N.molecule(job.idx).data();
      const Coefficients c = coefficients(job.D);
      f.a[l] = c.a;
      f.b[l] = c.b;
      f.h[l] = job.h;
      if (job.after == Absorbing::RATIOS && l < n)
        f.ratioLane = l;
      if (job.after == Absorbing::CHECK_FINITE && l == 0)
        f.seeFirstLane = true;
    }
    auto done = [&](int xFrom, int xTo, bool firstLaneFinite)
    {
      tnfMeansFinite = tnfMeansFinite && firstLaneFinite;
      for (int l = 0; l < n; ++l)
        finish(jobs[j + l], xFrom, xTo);
    };
    using Done = decltype(done);
    adewide::sweepFourFields(
        f, dim.x, dim.y, _cutOff, pu, pv,
        [](void* context, int xFrom, int xTo, bool firstLaneFinite)
        { (*static_cast<Done*>(context))(xFrom, xTo, firstLaneFinite); },
        &done);
    j += n;
  }
  for (; j + 1 < nJobs; j += 2)
  {
    const FieldJob& A = jobs[j];
    const FieldJob& B = jobs[j + 1];
    sweepTwoFields(C, N, A, B, _cutOff, pu, pv,
                   [&](const TwoUpwardRows& up, int xFrom, int xTo)
                   {
      withMean(A,
               [&](auto meanA)
               {
        withMean(B, [&](auto meanB)
                 { averageTwoRows(up, pv, arraysOf(A), arraysOf(B), w, dim.y, xFrom, xTo, meanA, meanB); });
      });
      finish(A, xFrom, xTo);
      finish(B, xFrom, xTo);
    });
  }
  if (j < nJobs)
    sweepOneField(C, N, jobs[j], _cutOff,
                  [&](const FieldJob& job, int xFrom, int xTo)
                  {
      withMean(job, [&](auto mean) { averageRowsWith(arraysOf(job), w, dim.y, xFrom, xTo, mean); });
      finish(job, xFrom, xTo);
    });
  tnfIsPlain = tnfIsPlain && tnfMeansFinite && tnfSeen.allFinite();
}

void YbDiffusionADE_Swap::diffuseNoFluxFields(YbGrid& C, YbGrid& N, int time, bool diffuseO2, bool diffuseMod,
                                              bool diffuseDrugs)
{
  const Params& p = *ZereParam::getInstance();
  const YbGrid& from = C;
  const Pos2D dim = C.getRange();
  const double dt = p.Core_timestepDiffusion;
  // D' per compartment by the current grid's densities where crowding slows
  // the field; the averaging follows the downward sweep row by row, as
  // after the plain sweeps.
  _crowded.setGrid(C);
  auto sweeps =
      [&](const double* u, const double* v, double* nu, double* nv, double* nx, double D, double Dmin, double h)
  {
    struct Rows
    {
      double* nu;
      double* nv;
      double* nx;
      const Pos2D& dim;
      double h;
    } rows{nu, nv, nx, dim, h};
    auto averageDone = [](void* context, int xFrom, int xTo)
    {
      const Rows& r = *static_cast<const Rows*>(context);
      averageRows(r.nu, r.nv, r.nx, r.dim.y + 2, r.dim.y, r.h, xFrom, xTo);
    };
    if (!_crowded.sweeps(u, v, nu, nv, _cutOff, Dmin, D, averageDone, &rows))
      sweepAndAverage(u, v, nu, nv, nx, dim, D, h, true, _cutOff);
  };
  // Sweeps and averages a field unless its sweeps give zero everywhere,
  // where it gets the known result instead.
  auto pass = [&](const double* u, const double* v, double* nu, double* nv, double* nx, double D, double Dmin, double k)
  {
    const double h = std::exp(-k * dt);
    if (sweepsGiveZero(u, v, nu, nv, dim))
      fillZeroField(nu, nv, nx, dim, h);
    else
      sweeps(u, v, nu, nv, nx, D, Dmin, h);
  };
  // The same for a molecule of the grid, which also keeps what the grids
  // know of its arrays.
  auto field = [&](YbGrid::GRID_IDX idx, double D, double Dmin, double k)
  {
    const double h = std::exp(-k * dt);
    if (fieldSweepsGiveZero(from, N, idx))
      storeZeroField(N, idx, h);
    else
      sweeps(from.moleculeU(idx).data(), from.moleculeV(idx).data(), N.moleculeU(idx).data(), N.moleculeV(idx).data(),
             N.molecule(idx).data(), D, Dmin, h);
  };
  // The minimum a molecule's diffusivity is lowered to, never above it.
  auto floorOf = [&](double D, double Dmin, const char* path) { return _crowded.floor(D, Dmin, path); };

  if (diffuseDrugs)
  {
    for (AntibioticSimulationGrid* record : C.getAntibioticSimulationGridList())
    {
      AntibioticGrid& src = *record->getCurrentGrid();
      AntibioticGrid& to = *record->getNextGrid();
      const double k = record->getDegRateConst();
      const double D = record->getDiffusivity();
      const double Dmin =
          _crowded.floor(D, record->getMinDiffusivity(), "Drugs.", record->getName(), ".minDiffusivity");
      pass(src._u_grid.data(), src._v_grid.data(), to._u_grid.data(), to._v_grid.data(), to._grid.data(), D, Dmin, k);
      // The bound drug decays from the grid read into the grid written, so
      // that after the exchange it is what the partitions find.
      degrade(to._casBnd_grid.data(), src._casBnd_grid.data(), dim, k, dt);
      decayEpitheliumBound(src, to, static_cast<std::size_t>(dim.x) * static_cast<std::size_t>(dim.y), k, dt, _cutOff);
      record->swapGrids();
    }
  }
  else
    restDrugs(C, _cutOff);

  const bool modOn = modulatorsOn(diffuseMod, time);
  for (const Modulator& m : MODULATORS)
  {
    if (modOn)
      field(m.idx, p.*m.diffusivity, floorOf(p.*m.diffusivity, p.*m.minDiffusivity, m.minDiffusivityPath),
            p.*m.degRate);
    else
      carryOver(C, N, m.idx);
  }

  if (diffuseO2)
    field(YbGrid::O2, p.Fba_O2_diffusivityO2,
          floorOf(p.Fba_O2_diffusivityO2, p.Fba_O2_minDiffusivityO2, "Fba.O2.minDiffusivityO2"),
          p.Fba_O2_degRateConstO2);
  else
    carryOver(C, N, YbGrid::O2);
}
