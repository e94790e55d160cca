#ifndef YB_MODEL_CORE_PAIROFDOUBLES_H
#define YB_MODEL_CORE_PAIROFDOUBLES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Two doubles computed side by side (SSE2 on x86-64, the compiler's own
// lowering elsewhere). Each lane gets exactly the IEEE operation the scalar
// code would do, so results are the same bit for bit; the solvers' passes
// use it to do two compartments per instruction where the compiler would not.
namespace pairofdoubles
{
typedef double Pair __attribute__((vector_size(16)));
typedef std::int64_t Mask __attribute__((vector_size(16)));

// Loads and stores of one (double) or two (Pair) consecutive values, so that
// a pass can be written once for its two-lane body and its scalar tail.
template <class V>
inline V load(const double* p)
{
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class V>
inline void store(double* p, V v)
{
  std::memcpy(p, &v, sizeof v);
}

template <class V>
inline V splat(double v)
{
  return V{} + v;
}

// v where v > cutOff, else 0 (NaN included).
inline double cut(double v, double cutOff)
{
  return v > cutOff ? v : 0.0;
}

inline Pair cut(Pair v, Pair cutOff)
{
  const Mask keep = v > cutOff;
  return (Pair)((Mask)v & keep);
}

inline Pair cut(Pair v, double cutOff)
{
  return cut(v, splat<Pair>(cutOff));
}

// Whether both lanes of v are greater than those of w (false for NaN).
inline bool bothGreater(Pair v, Pair w)
{
#ifdef __SSE2__
  return _mm_movemask_pd(_mm_cmpgt_pd(v, w)) == 3;
#else
  const Mask greater = v > w;
  return greater[0] != 0 && greater[1] != 0;
#endif
}

// low = {v[0], w[0]}, high = {v[1], w[1]}: the SSE2 unpacks, or lane by
// lane, since GCC and Clang spell a vector shuffle differently.
inline void unpackLanes(Pair v, Pair w, Pair& low, Pair& high)
{
#ifdef __SSE2__
  low = _mm_unpacklo_pd(v, w);
  high = _mm_unpackhi_pd(v, w);
#else
  low = Pair{v[0], w[0]};
  high = Pair{v[1], w[1]};
#endif
}

// Runs body(i, V()) for i = begin ... end - 1: two indices at a time with V
// = Pair, the last one, if left over, with V = double. The body reads V from
// its second argument's type and handles indices i ... i + lanes - 1.
template <class Body>
inline void forEach(std::ptrdiff_t begin, std::ptrdiff_t end, Body&& body)
{
  std::ptrdiff_t i = begin;
  for (; i + 1 < end; i += 2)
    body(i, Pair());
  if (i < end)
    body(i, 0.0);
}
}  // namespace pairofdoubles

#endif
