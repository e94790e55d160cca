#ifndef YB_MODEL_DIFFUSION_SPECTRALMODES_H
#define YB_MODEL_DIFFUSION_SPECTRALMODES_H

#include "model/diffusion/spectrallanes.h"

#include <cstddef>

// The pass between the forward and the backward transform of a layer in
// SpectralTransform: from the discrete Fourier spectrum of the reordered
// layer to the coefficients of its two-dimensional cosine transform (FFTW's
// REDFT10 in both directions), each times its propagation factor and the
// normalisation, and on to the spectrum whose backward Fourier transform is
// the reordered cosine transform back (REDFT01).
//
// The spectrum holds the y modes j = 0 ... ny / 2 (the others are their
// conjugates), each as a row of the nx x modes, complex values as (re, im).
// With a = pi i / (2 nx) and b = pi j / (2 ny), S the row's value at x mode
// i and U its value at nx - i (i itself at i = 0),
//   A = e^(-i(a + b)) S + e^(-i(a - b)) conj(U),  B = e^(-i(a + b)) S - e^(-i(a - b)) conj(U)
// give the cosine coefficients of the four modes
//   Y(i, j) = 2 Re A,  Y(nx - i, j) = -2 Im A,  Y(i, ny - j) = -2 Im B,  Y(nx - i, ny - j) = -2 Re B.
// With p and q the scaled coefficients Z = Y P / (4 nx ny) of the y modes j
// and ny - j (q = 0 for j = 0, q = p for j = ny / 2) and Z = 0 for an x
// mode nx, the backward transforms take
//   e^(i(a + b)) ((p(i) - q(nx - i)) - i (p(nx - i) + q(i)))      at x mode i,
//   i e^(i(b - a)) ((p(nx - i) - q(i)) - i (p(i) + q(nx - i)))    at nx - i.
// A layer under absorbing edges goes through the same transforms with its
// signs alternated and its modes reversed, which turns the sine transforms
// (RODFT10, RODFT01) into these: its factor of mode (i, j) is then that of
// (nx - 1 - i, ny - 1 - j).
//
// Written once for any lane layout of spectrallanes.h: lane l of a vector
// holds y mode j + l, and gets exactly the operations the one-lane pass
// does, in the same order and without fused multiply-adds, so every layout
// gives the same bits.
//
// Everything here has internal linkage: the file is compiled into code for
// the baseline processor and into code for a wider one, and no function of
// the one may stand in for the other's.

// What one pass works on; plain data, the same in every translation unit.
struct SpectralModes
{
  double* modes;          // the spectrum above, (ny / 2 + 1) rows of 2 nx doubles
  const double* factors;  // nx ny, entry i ny + j for cosine mode (i, j)
  // cos(a + b), sin(a + b), cos(a - b) and sin(a - b) of x mode i and y
  // mode j <= ny / 2, entry i (ny / 2 + 1) + j.
  const double* cosSum;
  const double* sinSum;
  const double* cosDifference;
  const double* sinDifference;
  double scale;  // 2 / (4 nx ny)
  int nx;
  int ny;
  bool reversedFactors;  // absorbing edges: factors of the reversed modes
};

namespace spectralmodes
{
namespace
{
using spectrallanes::OneLane;
// How a mode pairs with its mirror nx - i (or ny - j): 0 with none (its
// mirror is itself in the forward direction, a mode nx = 0 in the backward
// one), n / 2 with itself, the others with another.
enum class Pairing
{
  FIRST,
  OTHER,
  MIDDLE
};

// Where the factors of the modes of one x mode i and its mirror are.
struct FactorRows
{
  const double* own;     // the row of x mode i
  const double* mirror;  // the row of x mode nx - i
};

// The four modes (i, j), (i, ny - j), (nx - i, j), (nx - i, ny - j) for the
// lanes' y modes j; at and mirror point to the values of x modes i and nx -
// i in row 0, twiddle to the twiddles of (i, j).
template <class L, Pairing PX, Pairing PY, bool Reversed>
__attribute__((always_inline)) inline void modeQuad(const SpectralModes& m, double* at, double* mirror,
                                                    const FactorRows& rows, std::ptrdiff_t twiddle, int j)
{
  using V = typename L::V;
  const int ny = m.ny;
  const std::ptrdiff_t rowStep = 2 * static_cast<std::ptrdiff_t>(m.nx);
  // Only a paired j has a column ny - j. Reversed, mode (i, j) has the
  // factor of (nx - 1 - i, ny - 1 - j), so the columns run the other way.
  const std::ptrdiff_t colJ = Reversed ? ny - 1 - j : j;
  const std::ptrdiff_t colMirrorJ = PY != Pairing::OTHER ? 0 : Reversed ? j - 1 : ny - j;
  auto factorJ = [&](const double* row) { return Reversed ? L::behind(row + colJ) : L::load(row + colJ); };
  auto factorMirrorJ = [&](const double* row)
  { return Reversed ? L::load(row + colMirrorJ) : L::behind(row + colMirrorJ); };
  const V cs = L::load(m.cosSum + twiddle);
  const V ss = L::load(m.sinSum + twiddle);
  const V cd = L::load(m.cosDifference + twiddle);
  const V sd = L::load(m.sinDifference + twiddle);
  const double h = m.scale;

  V sr, si, ur, ui;
  L::loadModes(at + j * rowStep, rowStep, sr, si);
  if (PX == Pairing::OTHER)
    L::loadModes(mirror + j * rowStep, rowStep, ur, ui);
  else
  {
    ur = sr;
    ui = si;
  }
  // e^(-i(a + b)) S and e^(-i(a - b)) conj(U).
  const V tr = cs * sr + ss * si;
  const V ti = cs * si - ss * sr;
  const V vr = cd * ur - sd * ui;
  const V vi = -(cd * ui + sd * ur);
  const V ar = tr + vr;
  const V ai = ti + vi;
  const V br = tr - vr;
  const V bi = ti - vi;

  // The scaled coefficients p (y mode j) and q (ny - j) of x modes i and nx - i.
  const V p = ar * factorJ(rows.own) * h;
  V q = V{};
  V pMirror = V{};
  V qMirror = V{};
  if (PY == Pairing::OTHER)
    q = bi * factorMirrorJ(rows.own) * -h;
  else if (PY == Pairing::MIDDLE)
    q = p;
  if (PX == Pairing::OTHER)
  {
    pMirror = ai * factorJ(rows.mirror) * -h;
    if (PY == Pairing::OTHER)
      qMirror = br * factorMirrorJ(rows.mirror) * -h;
    else if (PY == Pairing::MIDDLE)
      qMirror = pMirror;
  }
  else if (PX == Pairing::MIDDLE)
  {
    pMirror = p;
    qMirror = q;
  }

  {
    const V re = p - qMirror;
    const V im = -(pMirror + q);
    L::storeModes(at + j * rowStep, rowStep, cs * re - ss * im, cs * im + ss * re);
  }
  if (PX == Pairing::OTHER)
  {
    const V re = pMirror - q;
    const V im = -(p + qMirror);
    L::storeModes(mirror + j * rowStep, rowStep, sd * re - cd * im, cd * re + sd * im);
  }
}

// Every y mode of x mode i and its mirror: the paired ones COUNT at a time
// in Wide's lanes, the rest one at a time. Taking the modes of one i after
// the other reads each factor row in order and keeps the spectrum's few
// columns at hand.
template <class Wide, Pairing PX, bool Reversed>
void modesOfX(const SpectralModes& m, int i)
{
  const int nx = m.nx;
  const int ny = m.ny;
  auto factorRow = [&](int x) { return m.factors + static_cast<std::ptrdiff_t>(Reversed ? nx - 1 - x : x) * ny; };
  const FactorRows rows{factorRow(i), PX == Pairing::OTHER ? factorRow(nx - i) : nullptr};
  double* at = m.modes + 2 * static_cast<std::ptrdiff_t>(i);
  double* mirror = PX == Pairing::OTHER ? m.modes + 2 * static_cast<std::ptrdiff_t>(nx - i) : at;
  const std::ptrdiff_t twiddles = static_cast<std::ptrdiff_t>(i) * (ny / 2 + 1);

  modeQuad<OneLane, PX, Pairing::FIRST, Reversed>(m, at, mirror, rows, twiddles, 0);
  int j = 1;
  for (; 2 * (j + Wide::COUNT - 1) < ny; j += Wide::COUNT)
    modeQuad<Wide, PX, Pairing::OTHER, Reversed>(m, at, mirror, rows, twiddles + j, j);
  for (; 2 * j < ny; ++j)
    modeQuad<OneLane, PX, Pairing::OTHER, Reversed>(m, at, mirror, rows, twiddles + j, j);
  if (2 * j == ny)
    modeQuad<OneLane, PX, Pairing::MIDDLE, Reversed>(m, at, mirror, rows, twiddles + j, j);
}

template <class Wide, bool Reversed>
void passModesAs(const SpectralModes& m)
{
  const int nx = m.nx;
  modesOfX<Wide, Pairing::FIRST, Reversed>(m, 0);
  int i = 1;
  for (; 2 * i < nx; ++i)
    modesOfX<Wide, Pairing::OTHER, Reversed>(m, i);
  if (2 * i == nx)
    modesOfX<Wide, Pairing::MIDDLE, Reversed>(m, i);
}

template <class Wide>
void passModes(const SpectralModes& m)
{
  if (m.reversedFactors)
    passModesAs<Wide, true>(m);
  else
    passModesAs<Wide, false>(m);
}
}  // namespace
}  // namespace spectralmodes

#endif
