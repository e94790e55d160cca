#include "model/diffusion/celldensitydiffusion.h"

#include "model/core/grid2d.h"
#include "model/diffusion/pairofdoubles.h"
#include "model/diffusion/ybdiffusionadeswap.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iostream>

namespace
{
// The densities of a grid are the shares k / 9 of an occupied Moore block,
// so a kernel works out the factors of the ten diffusivities they give once
// per call and looks a compartment's up; any other value (a loaded state
// may hold one) is worked out where it stands.
constexpr int CLASSES = 10;

template <class Factors>
class FactorTable
{
public:
  FactorTable(double D, double Dmin, double dt) : _D(D), _Dmin(Dmin), _dt(dt)
  {
    for (int k = 0; k < CLASSES; ++k)
      _factors[k] = Factors(effectiveDiffusivity(D, Dmin, k / 9.0, true), dt);
    _full = Factors(D, dt);
  }
  const Factors& at(double rho, bool lowerDiffGran)
  {
    if (!lowerDiffGran)
      return _full;
    if (rho >= 0.0 && rho <= 1.0)
    {
      const int k = static_cast<int>(rho * 9.0 + 0.5);
      if (rho == k / 9.0)
        return _factors[k];
    }
    _other = Factors(effectiveDiffusivity(_D, _Dmin, rho, true), _dt);
    return _other;
  }

private:
  double _D, _Dmin, _dt;
  Factors _factors[CLASSES];
  Factors _full;
  Factors _other;
};

// The stencil factor of one diffusivity, computed as the plain kernel does.
struct FtcsFactor
{
  double f = 0.0;
  FtcsFactor() = default;
  FtcsFactor(double Dp, double dt) : f(Dp * dt / GridSpecBase::MICROCMPT_FACE_AREA_CENTIMETERS_SQUARED) {}
};

// The sweep weights of one diffusivity, computed as the plain sweeps do.
struct AdeFactors
{
  double a = 0.0;  // the compartment's own weight
  double b = 0.0;  // each neighbour's weight
  double oneOut = 0.0;
  double twoOut = 0.0;
  AdeFactors() = default;
  AdeFactors(double Dp, double dt)
  {
    const double lambda = Dp * dt / GridSpecBase::MICROCMPT_FACE_AREA_CENTIMETERS_SQUARED;
    a = (1 - 2 * lambda) / (1 + 2 * lambda);
    b = lambda / (1 + 2 * lambda);
    oneOut = 1.0 - 1.0 * b;
    twoOut = 1.0 - 2.0 * b;
  }
};

// One no-flux sweep written once for both directions, as the plain sweep
// is: rowStep and colStep lead to the next row and column of the sweep.
// The neighbours already passed come from dst, the others from src; one
// outside the grid on the passed side is the unknown itself (the divisor),
// on the other side the compartment's own source value.
void noFluxSweep(const double* src, double* dst, const Pos2D& dim, double cutOff, const double* density, double Dmin,
                 double D, bool upward)
{
  const Params& p = *ZereParam::getInstance();
  Dmin = std::min(Dmin, D);
  FactorTable<AdeFactors> table(D, Dmin, p.Core_timestepDiffusion);
  const std::ptrdiff_t w = dim.y + 2;
  const std::ptrdiff_t rowStep = upward ? w : -w;
  const std::ptrdiff_t colStep = upward ? 1 : -1;
  for (int i = 0; i < dim.x; ++i)
  {
    const int x = upward ? i : dim.x - 1 - i;
    const bool firstRow = i == 0;
    const bool lastRow = i == dim.x - 1;
    for (int j = 0; j < dim.y; ++j)
    {
      const int y = upward ? j : dim.y - 1 - j;
      const std::ptrdiff_t c = (x + 1) * w + (y + 1);
      const AdeFactors& k = table.at(density[x * dim.y + y], p._lowerDiffGran);
      const bool firstCol = j == 0;
      const double prevRow = firstRow ? 0.0 : dst[c - rowStep];
      const double nextRow = lastRow ? src[c] : src[c + rowStep];
      const double prevCol = firstCol ? 0.0 : dst[c - colStep];
      const double nextCol = j == dim.y - 1 ? src[c] : src[c + colStep];
      double v = k.a * src[c] + k.b * (prevRow + nextRow) + k.b * (prevCol + nextCol);
      if (firstRow && firstCol)
        v = v / k.twoOut;
      else if (firstRow || firstCol)
        v = v / k.oneOut;
      dst[c] = pairofdoubles::cut(v, cutOff);
    }
  }
}
}  // namespace

void diffuse_cellDensity(const double* src, double* dst, const Pos2D& dim, double k, double cutOff,
                         const double* density, double Dmin, double D)
{
  using namespace pairofdoubles;
  const Params& p = *ZereParam::getInstance();
  Dmin = std::min(Dmin, D);
  const double dt = p.Core_timestepDiffusion;
  FactorTable<FtcsFactor> table(D, Dmin, dt);
  const double full = FtcsFactor(D, dt).f;
  const double g = std::exp(-k * dt);
  const std::ptrdiff_t w = dim.y + 2;
  for (int x = 0; x < dim.x; ++x)
  {
    const double* u = src + (x + 1) * w + 1;
    double* out = dst + (x + 1) * w + 1;
    const double* rho = density + static_cast<std::ptrdiff_t>(x) * dim.y;
    // A row without cells (most rows, away from the lesion) takes the full
    // diffusivity everywhere: the plain kernel's two-lane pass.
    const bool lowered = p._lowerDiffGran;
    if (!lowered || std::all_of(rho, rho + dim.y, [](double r) { return r == 0.0; }))
    {
      forEach(0, dim.y,
              [&](std::ptrdiff_t y, auto lanes)
              {
        using V = decltype(lanes);
        const V centre = load<V>(u + y);
        const V s = load<V>(u + y - w) + load<V>(u + y + w) + load<V>(u + y - 1) + load<V>(u + y + 1) + (-4.0) * centre;
        store(out + y, pairofdoubles::cut((s * full + centre) * g, cutOff));
      });
      continue;
    }
    for (int y = 0; y < dim.y; ++y)
    {
      const double f = table.at(rho[y], p._lowerDiffGran).f;
      const double centre = u[y];
      const double s = u[y - w] + u[y + w] + u[y - 1] + u[y + 1] + (-4.0) * centre;
      out[y] = pairofdoubles::cut((s * f + centre) * g, cutOff);
    }
  }
}

namespace
{
// Without lowering, or without cells anywhere, every compartment takes D:
// the plain sweeps then give the same values, faster.
bool uniform(const double* density, const Pos2D& dim)
{
  return !ZereParam::getInstance()->_lowerDiffGran ||
         std::all_of(density, density + static_cast<std::ptrdiff_t>(dim.x) * dim.y, [](double r) { return r == 0.0; });
}
}  // namespace

void diffuse_u_nofluxbc(const double* src, double* dst, const Pos2D& dim, double cutOff, const double* density,
                        double Dmin, double D)
{
  if (uniform(density, dim))
    YbDiffusionADE_Swap::diffuse_u_nofluxbc(src, dst, dim, D, cutOff);
  else
    noFluxSweep(src, dst, dim, cutOff, density, Dmin, D, true);
}

void diffuse_v_nofluxbc(const double* src, double* dst, const Pos2D& dim, double cutOff, const double* density,
                        double Dmin, double D)
{
  if (uniform(density, dim))
    YbDiffusionADE_Swap::diffuse_v_nofluxbc(src, dst, dim, D, cutOff);
  else
    noFluxSweep(src, dst, dim, cutOff, density, Dmin, D, false);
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
