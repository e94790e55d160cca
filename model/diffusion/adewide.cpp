#include "model/diffusion/adewide.h"

#ifndef __AVX2__

namespace adewide
{
const bool COMPILED = false;

std::size_t upwardRowsSize(int)
{
  return 0;
}

void sweepFourFields(const FourFields&, int, int, double, double*, double*, RowsDone, void*) {}
}  // namespace adewide

#else

#include "model/diffusion/adesweep.h"

#include <immintrin.h>

#include <cstddef>
#include <cstring>

namespace adewide
{
const bool COMPILED = true;
}

namespace
{
typedef __m256d Quad;

Quad load(const double* p)
{
  Quad v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void store(double* p, Quad v)
{
  std::memcpy(p, &v, sizeof v);
}

// Four fields' sources from their own arrays, their results packed,
// compartment c at 4 (dstOffset + c) ... 4 (dstOffset + c) + 3 of dst
// (adesweep.h's lane layout).
struct Lanes
{
  using V = Quad;
  static constexpr int BLOCK = 4;  // rows of a wavefront; 2 to 8 measured alike
  const double* s0;
  const double* s1;
  const double* s2;
  const double* s3;
  double* dst;
  std::ptrdiff_t dstOffset;
  Quad source(std::ptrdiff_t c) const { return _mm256_setr_pd(s0[c], s1[c], s2[c], s3[c]); }
  Quad result(std::ptrdiff_t c) const { return load(dst + 4 * (dstOffset + c)); }
  void store(std::ptrdiff_t c, Quad v) const { ::store(dst + 4 * (dstOffset + c), v); }
  Lanes at(std::ptrdiff_t c) const { return {s0 + c, s1 + c, s2 + c, s3 + c, dst, dstOffset + c}; }
  // v where v > cutOff, else +0 (NaN included), as the scalar cut.
  static Quad cut(Quad v, Quad cutOff) { return _mm256_and_pd(v, _mm256_cmp_pd(v, cutOff, _CMP_GT_OQ)); }
  static Quad cutKept(Quad v, Quad cutOff)
  {
    const Quad keep = _mm256_cmp_pd(v, cutOff, _CMP_GT_OQ);
    if (__builtin_expect(_mm256_movemask_pd(keep) == 15, 1))
      return v;
    return _mm256_and_pd(v, keep);
  }
};

Lanes lanesOf(const double* const* src, double* dst)
{
  return {src[0], src[1], src[2], src[3], dst, 0};
}

// The borders of four bordered arrays into the packed array.
void packBorder(double* packed, double* const* a, std::ptrdiff_t w, std::ptrdiff_t lastRow)
{
  adesweep::forEachBorderIndex(
      w, lastRow, [&](std::ptrdiff_t j) { store(packed + 4 * j, _mm256_setr_pd(a[0][j], a[1][j], a[2][j], a[3][j])); });
}

// Four compartments' packed lanes (p: 16 values) as each field's four
// compartments.
void transpose(const double* p, Quad* field)
{
  const Quad r0 = load(p);
  const Quad r1 = load(p + 4);
  const Quad r2 = load(p + 8);
  const Quad r3 = load(p + 12);
  const Quad t0 = _mm256_unpacklo_pd(r0, r1);
  const Quad t1 = _mm256_unpackhi_pd(r0, r1);
  const Quad t2 = _mm256_unpacklo_pd(r2, r3);
  const Quad t3 = _mm256_unpackhi_pd(r2, r3);
  field[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
  field[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
  field[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
  field[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// Means times 0, ORed: a zero of either sign while every mean seen was
// finite, an exponent bit set once one was not.
struct Seen
{
  Quad four = _mm256_setzero_pd();
  Quad one = _mm256_setzero_pd();
  void see(Quad mean) { four = _mm256_or_pd(four, _mm256_mul_pd(mean, _mm256_setzero_pd())); }
  void see(double mean) { one = _mm256_or_pd(one, _mm256_set1_pd(mean * 0.0)); }
  bool allFinite() const
  {
    const __m256i bits = _mm256_castpd_si256(_mm256_or_pd(four, one));
    return _mm256_testz_si256(bits, _mm256_set1_epi64x(0x7ff0000000000000)) != 0;
  }
};

// The averaging of field l at j (four compartments or one) from its sweeps'
// results u0 and w0, in the two-lane averaging's order; the field in lane
// RATIO (if any) also sets CCL5 and CXCL9, or stores no mean unless
// f.ratioLaneMeans; lanes from COUNT on are idle.
// Lane 0's means are seen when f.seeFirstLane. The arrays are copied in, so
// that the stores are not taken to change them.
template <int COUNT, int RATIO>
struct Averaging
{
  adewide::FourFields f;
  Seen* seen;

  template <class V>
  void at(int l, std::ptrdiff_t j, V u0, V w0) const
  {
    const V u = u0 * f.h[l];
    const V v = w0 * f.h[l];
    std::memcpy(f.nu[l] + j, &u, sizeof u);
    std::memcpy(f.nv[l] + j, &v, sizeof v);
    if (l == RATIO && !f.ratioLaneMeans)
      return;
    const V mean = (v + u) * 0.5;
    std::memcpy(f.nx[l] + j, &mean, sizeof mean);
    if (l == 0 && f.seeFirstLane)
      seen->see(mean);
    if (l == RATIO)
    {
      const V c5 = mean * f.rCCL5;
      const V c9 = f.rCXCL9 * mean;
      std::memcpy(f.ccl5 + j, &c5, sizeof c5);
      std::memcpy(f.cxcl9 + j, &c9, sizeof c9);
    }
  }

  // Bordered rows xFrom ... xTo, the upward results of row x at upRow(x),
  // the downward ones at pv + 4 x w.
  template <class UpRow>
  void rows(UpRow&& upRow, const double* pv, std::ptrdiff_t w, int ny, int xFrom, int xTo) const
  {
    for (std::ptrdiff_t x = xFrom; x <= xTo; ++x)
    {
      const double* pux = upRow(x);
      const double* pvx = pv + 4 * x * w;
      const std::ptrdiff_t row = x * w;
      std::ptrdiff_t y = 1;
      for (; y + 3 <= ny; y += 4)
      {
        Quad u[4];
        Quad v[4];
        transpose(pux + 4 * y, u);
        transpose(pvx + 4 * y, v);
#pragma GCC unroll 4
        for (int l = 0; l < COUNT; ++l)
          at(l, row + y, u[l], v[l]);
      }
      for (; y <= ny; ++y)
#pragma GCC unroll 4
        for (int l = 0; l < COUNT; ++l)
          at(l, row + y, pux[4 * y + l], pvx[4 * y + l]);
    }
  }
};

// Whether lane 0's means were all finite (true when not seen).
template <int COUNT, int RATIO>
bool averageRows(const adewide::FourFields& f, const adesweep::RingOfRows<4, Lanes::BLOCK>& up, const double* pv,
                 std::ptrdiff_t w, int ny, int xFrom, int xTo)
{
  Seen seen;
  const Averaging<COUNT, RATIO> averaging{f, &seen};
  averaging.rows([&](std::ptrdiff_t x) { return up.row(x); }, pv, w, ny, xFrom, xTo);
  return seen.allFinite();
}

}  // namespace

std::size_t adewide::upwardRowsSize(int dimY)
{
  return adesweep::RingOfRows<4, Lanes::BLOCK>::size(dimY + 2);
}

void adewide::sweepFourFields(const FourFields& f, int dimX, int dimY, double cutOff, double* pu, double* pv,
                              RowsDone done, void* context)
{
  const std::ptrdiff_t w = dimY + 2;
  packBorder(pv, f.nv, w, (dimX + 1) * w);
  const Quad a = _mm256_loadu_pd(f.a);
  const Quad b = _mm256_loadu_pd(f.b);
  const Quad cut = _mm256_set1_pd(cutOff);
  adesweep::sweep<false>(adesweep::makeSweep(lanesOf(f.v, pv), dimX, dimY, a, b, cut, false), adesweep::NothingToDo());
  typedef bool (*Average)(const FourFields&, const adesweep::RingOfRows<4, Lanes::BLOCK>&, const double*,
                          std::ptrdiff_t, int, int, int);
  static const Average BY_RATIO_LANE[2][5] = {
      {averageRows<3, -1>, averageRows<3, 0>, averageRows<3, 1>, averageRows<3, 2>, averageRows<3, 3>},
      {averageRows<4, -1>, averageRows<4, 0>, averageRows<4, 1>, averageRows<4, 2>, averageRows<4, 3>}};
  const Average average = BY_RATIO_LANE[f.count - 3][f.ratioLane + 1];
  // The upward results stay only while their rows are averaged. Upward sweep
  // row i is bordered row i + 1.
  adesweep::RingOfRows<4, Lanes::BLOCK> up(pu, f.nu, w);
  auto rowsDone = [&](int iFrom, int iTo)
  {
    if (iFrom >= iTo)
      return;
    const bool finite = average(f, up, pv, w, dimY, iFrom + 1, iTo);
    done(context, iFrom + 1, iTo, finite);
  };
  adesweep::sweep<false>(adesweep::makeSweep(lanesOf(f.u, pu), dimX, dimY, a, b, cut, true), rowsDone, up);
}

#endif
