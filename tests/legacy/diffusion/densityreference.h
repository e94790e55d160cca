#ifndef YB_TESTS_LEGACY_DIFFUSION_DENSITYREFERENCE_H
#define YB_TESTS_LEGACY_DIFFUSION_DENSITYREFERENCE_H

#include "model/core/pos2d.h"
#include "model/diffusion/celldensitydiffusion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

// The density kernels written out plainly, compartment by compartment, each
// compartment's D' and weights worked out where it stands: what the kernels
// must give bit for bit. Bordered layers (dimY + 2 values a row), densities
// at x dimY + y, dt the sub-step. The stencil takes D in a row without cells,
// the sweeps take D on a grid without cells (D' = D there anyway, unless
// D - Dmin is not finite).
namespace densityreference
{
inline double dPrime(double D, double Dmin, double rho, bool lowered)
{
  return effectiveDiffusivity(D, std::min(Dmin, D), rho, lowered);
}

// Whether densities n at rho hold a cell.
inline bool anyCells(const double* rho, std::ptrdiff_t n)
{
  return std::any_of(rho, rho + n, [](double r) { return !(r == 0.0); });
}

inline double cut(double v, double cutOff)
{
  return v > cutOff ? v : 0.0;
}

inline void ftcs(const double* src, double* dst, const Pos2D& dim, double k, double cutOff, const double* density,
                 double Dmin, double D, double dt, bool lowered)
{
  const double g = std::exp(-k * dt);
  const std::ptrdiff_t w = dim.y + 2;
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
    {
      const std::ptrdiff_t c = (x + 1) * w + (y + 1);
      const bool cells = anyCells(density + x * dim.y, dim.y);
      const double f = (cells ? dPrime(D, Dmin, density[x * dim.y + y], lowered) : D) * dt / 4e-06;
      const double u = src[c];
      const double s = src[c - w] + src[c + w] + src[c - 1] + src[c + 1] + (-4.0) * u;
      dst[c] = cut((s * f + u) * g, cutOff);
    }
}

// One no-flux sweep, increasing x and y when upward, else decreasing: the
// neighbours already passed come from dst, the others from src; one outside
// the grid on the passed side is the unknown itself (1 - b or 1 - 2 b
// divides), on the other side the compartment's own source value.
inline void sweep(const double* src, double* dst, const Pos2D& dim, double cutOff, const double* density, double Dmin,
                  double D, double dt, bool lowered, bool upward)
{
  const std::ptrdiff_t w = dim.y + 2;
  const std::ptrdiff_t rowStep = upward ? w : -w;
  const std::ptrdiff_t colStep = upward ? 1 : -1;
  const bool cells = anyCells(density, static_cast<std::ptrdiff_t>(dim.x) * dim.y);
  for (int i = 0; i < dim.x; ++i)
    for (int j = 0; j < dim.y; ++j)
    {
      const int x = upward ? i : dim.x - 1 - i;
      const int y = upward ? j : dim.y - 1 - j;
      const std::ptrdiff_t c = (x + 1) * w + (y + 1);
      const double lambda = (cells ? dPrime(D, Dmin, density[x * dim.y + y], lowered) : D) * dt / 4e-06;
      const double a = (1 - 2 * lambda) / (1 + 2 * lambda);
      const double b = lambda / (1 + 2 * lambda);
      const bool firstRow = i == 0;
      const bool firstCol = j == 0;
      const double prevRow = firstRow ? 0.0 : dst[c - rowStep];
      const double nextRow = i == dim.x - 1 ? src[c] : src[c + rowStep];
      const double prevCol = firstCol ? 0.0 : dst[c - colStep];
      const double nextCol = j == dim.y - 1 ? src[c] : src[c + colStep];
      double v = a * src[c] + b * (prevRow + nextRow) + b * (prevCol + nextCol);
      if (firstRow && firstCol)
        v = v / (1.0 - 2.0 * b);
      else if (firstRow || firstCol)
        v = v / (1.0 - b);
      dst[c] = cut(v, cutOff);
    }
}

// Whether two layers (of any allocator) hold the same bits.
template <class A, class B>
bool sameBits(const A& a, const B& b)
{
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}
// A plain copy of a grid layer, for the straightforward forms to work on.
template <class L>
std::vector<double> plainCopy(const L& layer)
{
  return std::vector<double>(layer.begin(), layer.end());
}
}  // namespace densityreference

#endif
