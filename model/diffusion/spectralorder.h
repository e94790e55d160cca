#ifndef YB_MODEL_DIFFUSION_SPECTRALORDER_H
#define YB_MODEL_DIFFUSION_SPECTRALORDER_H

#include "model/diffusion/spectrallanes.h"

#include <cstddef>

// The order SpectralTransform takes a layer in, so that the Fourier
// spectrum of the reordered values gives its cosine coefficients: even rows
// first, then the odd ones backwards, and the same within each row (column
// 2m to m, column 2m + 1 to ny - 1 - m). A layer under absorbing edges has
// its signs alternated on the way in and out, + at compartment (0, 0).
// gather reads a bordered layer ((nx + 2) (ny + 2) values) into the nx ny
// reordered values; scatter writes them back, a value at or below the
// cut-off (negative ones and NaN included) as 0. Neither touches a border.
//
// Written once for the lane layouts of spectrallanes.h, which only move,
// compare and mask values (a sign is a multiplication by +1 or -1), so every
// layout gives the same bits. Everything here has internal linkage (see
// spectrallanes.h).
namespace spectralorder
{
namespace
{
inline std::ptrdiff_t reorderedRow(int x, int nx)
{
  return x % 2 == 0 ? x / 2 : nx - (x + 1) / 2;
}

// Columns 2m ... of one row in L's lanes, from m on, then in narrower ones.
template <class L, bool Absorbing>
void gatherRow(const double* s, double* v, int ny, int m, double even, double odd)
{
  using V = typename L::V;
  for (; 2 * (m + L::COUNT) <= ny; m += L::COUNT)
  {
    V evens, odds;
    L::split(s + 2 * m, evens, odds);
    if (Absorbing)
    {
      evens = evens * even;
      odds = odds * odd;
    }
    L::store(v + m, evens);
    L::store(v + ny - m - L::COUNT, L::reversed(odds));
  }
  if constexpr (L::COUNT > 2)
    gatherRow<spectrallanes::TwoLanes, Absorbing>(s, v, ny, m, even, odd);
  else if constexpr (L::COUNT == 2)
    gatherRow<spectrallanes::OneLane, Absorbing>(s, v, ny, m, even, odd);
  else if (2 * m < ny)  // the last, unpaired column of an odd row
    v[m] = Absorbing ? s[2 * m] * even : s[2 * m];
}

template <class L, bool Absorbing>
void scatterRow(const double* v, double* d, int ny, int m, double even, double odd, double cutOff)
{
  using V = typename L::V;
  for (; 2 * (m + L::COUNT) <= ny; m += L::COUNT)
  {
    V evens = L::load(v + m);
    V odds = L::reversed(L::load(v + ny - m - L::COUNT));
    if (Absorbing)
    {
      evens = evens * even;
      odds = odds * odd;
    }
    L::join(L::cut(evens, cutOff), L::cut(odds, cutOff), d + 2 * m);
  }
  if constexpr (L::COUNT > 2)
    scatterRow<spectrallanes::TwoLanes, Absorbing>(v, d, ny, m, even, odd, cutOff);
  else if constexpr (L::COUNT == 2)
    scatterRow<spectrallanes::OneLane, Absorbing>(v, d, ny, m, even, odd, cutOff);
  else if (2 * m < ny)
    d[2 * m] = spectrallanes::OneLane::cut(Absorbing ? v[m] * even : v[m], cutOff);
}

// The signs of row x's even and odd columns.
inline double evenSign(bool absorbing, int x)
{
  return absorbing && x % 2 != 0 ? -1.0 : 1.0;
}

template <class L, bool Absorbing>
void gatherAs(const double* src, double* values, int nx, int ny)
{
  const std::ptrdiff_t w = ny + 2;
  for (int x = 0; x < nx; ++x)
  {
    const double even = evenSign(Absorbing, x);
    gatherRow<L, Absorbing>(src + (x + 1) * w + 1, values + reorderedRow(x, nx) * ny, ny, 0, even,
                            Absorbing ? -even : even);
  }
}

template <class L, bool Absorbing>
void scatterAs(const double* values, double* dst, int nx, int ny, double cutOff)
{
  const std::ptrdiff_t w = ny + 2;
  for (int x = 0; x < nx; ++x)
  {
    const double even = evenSign(Absorbing, x);
    scatterRow<L, Absorbing>(values + reorderedRow(x, nx) * ny, dst + (x + 1) * w + 1, ny, 0, even,
                             Absorbing ? -even : even, cutOff);
  }
}

template <class L>
void gather(const double* src, double* values, int nx, int ny, bool absorbing)
{
  if (absorbing)
    gatherAs<L, true>(src, values, nx, ny);
  else
    gatherAs<L, false>(src, values, nx, ny);
}

template <class L>
void scatter(const double* values, double* dst, int nx, int ny, bool absorbing, double cutOff)
{
  if (absorbing)
    scatterAs<L, true>(values, dst, nx, ny, cutOff);
  else
    scatterAs<L, false>(values, dst, nx, ny, cutOff);
}
}  // namespace
}  // namespace spectralorder

#endif
