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
// With a = pi i / (2 nx) and b = pi j / (2 ny), T the row's value at x mode i
// times e^(-ib) and U its value at nx - i (i itself at i = 0) times e^(-ib),
//   Y(i, j)          = 2 (cos a (Tr + Ur) + sin a (Ti - Ui))
//   Y(i, ny - j)     = 2 (sin a (Tr - Ur) - cos a (Ti + Ui))
//   Y(nx - i, j)     = 2 (sin a (Tr + Ur) - cos a (Ti - Ui))
//   Y(nx - i, ny - j) = -2 (sin a (Ti + Ui) + cos a (Tr - Ur))
// are the cosine coefficients of the four modes. With p and q the scaled
// coefficients Z = Y P / (4 nx ny) of the y modes j and ny - j (q = 0 for j
// = 0, q = p for j = ny / 2) and Z = 0 for an x mode nx, the backward
// transform takes, at x mode i,
//   e^(ib) e^(ia) ((p(i) - q(nx - i)) - i (p(nx - i) + q(i))).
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
  double* modes;             // the spectrum above, (ny / 2 + 1) rows of 2 nx doubles
  const double* factors;     // nx ny, entry i ny + j for cosine mode (i, j)
  const double* cosX;        // cos(pi i / (2 nx)) and sin(...), i < nx
  const double* sinX;
  const double* cosXScaled;  // the same times 2 / (4 nx ny)
  const double* sinXScaled;
  const double* cosY;  // cos(pi j / (2 ny)) and sin(...), j <= ny / 2
  const double* sinY;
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
// i of the first lane's row.
template <class L, Pairing PX, Pairing PY, bool Reversed>
__attribute__((always_inline)) inline void modeQuad(double* at, double* mirror, std::ptrdiff_t rowStep,
                                                    typename L::V cb, typename L::V sb, double ca, double sa,
                                                    double caScaled, double saScaled, const FactorRows& rows,
                                                    std::ptrdiff_t colJ, std::ptrdiff_t colMirrorJ)
{
  using V = typename L::V;
  // The factor columns of j and ny - j run up or down with the lanes.
  auto factorJ = [&](const double* row) { return Reversed ? L::behind(row + colJ) : L::load(row + colJ); };
  auto factorMirrorJ = [&](const double* row)
  { return Reversed ? L::load(row + colMirrorJ) : L::behind(row + colMirrorJ); };

  V sr, si, ur, ui;
  L::loadModes(at, rowStep, sr, si);
  if (PX == Pairing::OTHER)
    L::loadModes(mirror, rowStep, ur, ui);
  else
  {
    ur = sr;
    ui = si;
  }
  const V tr = cb * sr + sb * si;
  const V ti = cb * si - sb * sr;
  const V vr = cb * ur + sb * ui;
  const V vi = cb * ui - sb * ur;
  const V sumR = tr + vr;
  const V difI = ti - vi;
  const V sumI = ti + vi;
  const V difR = tr - vr;

  // The scaled coefficients p (y mode j) and q (ny - j) of x modes i and nx - i.
  const V p = (caScaled * sumR + saScaled * difI) * factorJ(rows.own);
  V q = V{};
  V pMirror = V{};
  V qMirror = V{};
  if (PY == Pairing::OTHER)
    q = (saScaled * difR - caScaled * sumI) * factorMirrorJ(rows.own);
  else if (PY == Pairing::MIDDLE)
    q = p;
  if (PX == Pairing::OTHER)
  {
    pMirror = (saScaled * sumR - caScaled * difI) * factorJ(rows.mirror);
    if (PY == Pairing::OTHER)
      qMirror = -(saScaled * sumI + caScaled * difR) * factorMirrorJ(rows.mirror);
    else if (PY == Pairing::MIDDLE)
      qMirror = pMirror;
  }
  else if (PX == Pairing::MIDDLE)
  {
    pMirror = p;
    qMirror = q;
  }

  // Back: e^(ia) at x mode i, e^(i(pi/2 - a)) at nx - i, then e^(ib).
  {
    const V re = p - qMirror;
    const V im = -(pMirror + q);
    const V gr = ca * re - sa * im;
    const V gi = ca * im + sa * re;
    L::storeModes(at, rowStep, cb * gr - sb * gi, cb * gi + sb * gr);
  }
  if (PX == Pairing::OTHER)
  {
    const V re = pMirror - q;
    const V im = -(p + qMirror);
    const V gr = sa * re - ca * im;
    const V gi = sa * im + ca * re;
    L::storeModes(mirror, rowStep, cb * gr - sb * gi, cb * gi + sb * gr);
  }
}

// The modes of the lanes' y modes j ... j + COUNT - 1 for x mode i and
// its mirror, whose values start at at and mirror in row 0.
template <class L, Pairing PX, Pairing PY, bool Reversed>
__attribute__((always_inline)) inline void modeLanes(const SpectralModes& m, int j, double* at, double* mirror,
                                                     const FactorRows& rows, double ca, double sa, double caScaled,
                                                     double saScaled)
{
  const int ny = m.ny;
  const std::ptrdiff_t rowStep = 2 * static_cast<std::ptrdiff_t>(m.nx);
  // Only a paired j has a column ny - j; Reversed, mode (i, j) has the
  // factor of (nx - 1 - i, ny - 1 - j).
  const std::ptrdiff_t colJ = Reversed ? ny - 1 - j : j;
  const std::ptrdiff_t colMirrorJ = PY != Pairing::OTHER ? 0 : Reversed ? j - 1 : ny - j;
  modeQuad<L, PX, PY, Reversed>(at + j * rowStep, mirror + j * rowStep, rowStep, L::load(m.cosY + j),
                                L::load(m.sinY + j), ca, sa, caScaled, saScaled, rows, colJ, colMirrorJ);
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
  const double ca = m.cosX[i];
  const double sa = m.sinX[i];
  const double caScaled = m.cosXScaled[i];
  const double saScaled = m.sinXScaled[i];

  modeLanes<OneLane, PX, Pairing::FIRST, Reversed>(m, 0, at, mirror, rows, ca, sa, caScaled, saScaled);
  int j = 1;
  for (; 2 * (j + Wide::COUNT - 1) < ny; j += Wide::COUNT)
    modeLanes<Wide, PX, Pairing::OTHER, Reversed>(m, j, at, mirror, rows, ca, sa, caScaled, saScaled);
  for (; 2 * j < ny; ++j)
    modeLanes<OneLane, PX, Pairing::OTHER, Reversed>(m, j, at, mirror, rows, ca, sa, caScaled, saScaled);
  if (2 * j == ny)
    modeLanes<OneLane, PX, Pairing::MIDDLE, Reversed>(m, j, at, mirror, rows, ca, sa, caScaled, saScaled);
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
