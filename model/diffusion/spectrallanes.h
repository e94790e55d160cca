#ifndef YB_MODEL_DIFFUSION_SPECTRALLANES_H
#define YB_MODEL_DIFFUSION_SPECTRALLANES_H

#include <cstddef>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __AVX2__
#include <immintrin.h>
#endif

// The lane layouts the spectral transform's passes are written for: one,
// two (SSE2, or the compiler's own lowering) or four (AVX2) doubles side by
// side. Each gives the value type V, its COUNT and
//   load(p), store(p, v)     COUNT consecutive values;
//   behind(p)                p[0], p[-1], ..., p[1 - COUNT];
//   reversed(v)              the lanes in the other order;
//   split(p, evens, odds)    p[0], p[2], ... and p[1], p[3], ... of 2 COUNT values;
//   join(evens, odds, p)     the inverse of split;
//   cut(v, cutOff)           v where v > cutOff, else +0 (NaN included);
//   loadModes(p, rowStep, re, im), storeModes(p, rowStep, re, im)
//                            one complex value (re, im) from or to each of
//                            COUNT rows rowStep doubles apart.
// Only moves, comparisons and masks: no lane's value is computed.
//
// Everything here has internal linkage: the file is compiled into code for
// the baseline processor and into code for a wider one, and no function of
// the one may stand in for the other's.
namespace spectrallanes
{
namespace
{
struct OneLane
{
  typedef double V;
  static constexpr int COUNT = 1;
  static V load(const double* p) { return *p; }
  static void store(double* p, V v) { *p = v; }
  static V behind(const double* p) { return *p; }
  static V reversed(V v) { return v; }
  static void split(const double* p, V& evens, V& odds)
  {
    evens = p[0];
    odds = p[1];
  }
  static void join(V evens, V odds, double* p)
  {
    p[0] = evens;
    p[1] = odds;
  }
  static V cut(V v, double cutOff) { return v > cutOff ? v : 0.0; }
  static void loadModes(const double* p, std::ptrdiff_t, V& re, V& im)
  {
    re = p[0];
    im = p[1];
  }
  static void storeModes(double* p, std::ptrdiff_t, V re, V im)
  {
    p[0] = re;
    p[1] = im;
  }
};

struct TwoLanes
{
  typedef double V __attribute__((vector_size(16)));
  typedef long long Mask __attribute__((vector_size(16)));
  static constexpr int COUNT = 2;
  static V load(const double* p)
  {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void store(double* p, V v) { std::memcpy(p, &v, sizeof v); }
  // low = {v[0], w[0]}, high = {v[1], w[1]}.
  static void unpack(V v, V w, V& low, V& high)
  {
#ifdef __SSE2__
    low = _mm_unpacklo_pd(v, w);
    high = _mm_unpackhi_pd(v, w);
#else
    low = V{v[0], w[0]};
    high = V{v[1], w[1]};
#endif
  }
  static V reversed(V v)
  {
#ifdef __SSE2__
    return _mm_shuffle_pd(v, v, 1);
#else
    return V{v[1], v[0]};
#endif
  }
  static V behind(const double* p)
  {
    return reversed(load(p - 1));
  }
  static void split(const double* p, V& evens, V& odds)
  {
    unpack(load(p), load(p + 2), evens, odds);
  }
  static void join(V evens, V odds, double* p)
  {
    V first, second;
    unpack(evens, odds, first, second);
    store(p, first);
    store(p + 2, second);
  }
  static V cut(V v, double cutOff)
  {
    const V c = {cutOff, cutOff};
    return (V)((Mask)v & (Mask)(v > c));
  }
  static void loadModes(const double* p, std::ptrdiff_t rowStep, V& re, V& im)
  {
    unpack(load(p), load(p + rowStep), re, im);
  }
  static void storeModes(double* p, std::ptrdiff_t rowStep, V re, V im)
  {
    V first, second;
    unpack(re, im, first, second);
    store(p, first);
    store(p + rowStep, second);
  }
};

#ifdef __AVX2__
struct FourLanes
{
  typedef __m256d V;
  static constexpr int COUNT = 4;
  static V load(const double* p) { return _mm256_loadu_pd(p); }
  static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V reversed(V v) { return _mm256_permute4x64_pd(v, 0x1B); }
  static V behind(const double* p) { return reversed(load(p - 3)); }
  // The unpacks work within halves: lanes 0 2 1 3 of the result they want.
  static void split(const double* p, V& evens, V& odds)
  {
    const V a = load(p);
    const V b = load(p + 4);
    evens = _mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), 0xD8);
    odds = _mm256_permute4x64_pd(_mm256_unpackhi_pd(a, b), 0xD8);
  }
  static void join(V evens, V odds, double* p)
  {
    const V e = _mm256_permute4x64_pd(evens, 0xD8);
    const V o = _mm256_permute4x64_pd(odds, 0xD8);
    store(p, _mm256_unpacklo_pd(e, o));
    store(p + 4, _mm256_unpackhi_pd(e, o));
  }
  static V cut(V v, double cutOff) { return _mm256_and_pd(v, _mm256_cmp_pd(v, _mm256_set1_pd(cutOff), _CMP_GT_OQ)); }
  static void loadModes(const double* p, std::ptrdiff_t rowStep, V& re, V& im)
  {
    // Rows 0 and 2 in one vector, 1 and 3 in the other; the unpacks then
    // give the lanes in row order.
    const V even = _mm256_set_m128d(_mm_loadu_pd(p + 2 * rowStep), _mm_loadu_pd(p));
    const V odd = _mm256_set_m128d(_mm_loadu_pd(p + 3 * rowStep), _mm_loadu_pd(p + rowStep));
    re = _mm256_unpacklo_pd(even, odd);
    im = _mm256_unpackhi_pd(even, odd);
  }
  static void storeModes(double* p, std::ptrdiff_t rowStep, V re, V im)
  {
    const V even = _mm256_unpacklo_pd(re, im);
    const V odd = _mm256_unpackhi_pd(re, im);
    _mm_storeu_pd(p, _mm256_castpd256_pd128(even));
    _mm_storeu_pd(p + rowStep, _mm256_castpd256_pd128(odd));
    _mm_storeu_pd(p + 2 * rowStep, _mm256_extractf128_pd(even, 1));
    _mm_storeu_pd(p + 3 * rowStep, _mm256_extractf128_pd(odd, 1));
  }
};
#endif
}  // namespace
}  // namespace spectrallanes

#endif
