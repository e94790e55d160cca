// The simulator's own fields of every solver: TGF-beta and the
// epithelium-bound drug.
#include "model/diffusion/ybdiffusion.h"

#include "model/core/pairofdoubles.h"
#include "model/core/zerolayer.h"
#include "model/drugs/antibioticgrid.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

void YbDiffusion::carryTGFBInactive(YbGrid& current, YbGrid& next)
{
  carryOver(current, next, YbGrid::TGFB_INACTIVE);
}

void YbDiffusion::decayTGFBInactive(const YbGrid& current, YbGrid& next)
{
  // The copy and the decay in one pass: border values as they are, the
  // compartments times f.
  const YbGrid::GRID_IDX idx = YbGrid::TGFB_INACTIVE;
  const double* from = current.molecule(idx).data();
  const double f = std::exp(-_PARAM(Core_degRateTGFBInactive) * _PARAM(Core_timestepDiffusion));
  const std::size_t n = current.molecule(idx).size();
  // A +0 layer gives +0 everywhere, as f is finite and of positive sign;
  // the next grid's copy is often +0 already.
  if (std::isfinite(f) && (current.isKnownZero(idx, YbGrid::ZERO_X) || zerolayer::isZero(from, n)))
  {
    if (next.isKnownZero(idx, YbGrid::ZERO_X))
      return;
    double* to = next.molecule(idx).data();
    if (!zerolayer::isZero(to, n))
      std::fill(to, to + n, 0.0);
    next.declareZero(idx, YbGrid::ZERO_X);
    return;
  }
  double* to = next.molecule(idx).data();
  const Pos2D& dim = next.getRange();
  const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(next.paddedStride());
  std::memcpy(to, from, sizeof(double) * stride);
  for (std::ptrdiff_t x = 1; x <= dim.x; ++x)
  {
    const std::ptrdiff_t row = x * stride;
    to[row] = from[row];
    pairofdoubles::forEach(row + 1, row + 1 + dim.y,
                           [&](std::ptrdiff_t j, auto lanes)
                           {
      using V = decltype(lanes);
      pairofdoubles::store(to + j, pairofdoubles::load<V>(from + j) * f);
    });
    for (std::ptrdiff_t j = row + 1 + dim.y; j < row + stride; ++j)
      to[j] = from[j];
  }
  const std::ptrdiff_t last = (dim.x + 1) * stride;
  const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(n);
  std::memcpy(to + last, from + last, sizeof(double) * (size - last));
}

void YbDiffusion::decayEpitheliumBound(const AntibioticGrid& from, AntibioticGrid& to, std::size_t n, double k,
                                       double dt, double cutOff)
{
  decayValues(from._epithBnd_grid.data(), to._epithBnd_grid.data(), n, k, dt, cutOff);
}

void YbDiffusion::carryEpitheliumBound(const AntibioticGrid& from, AntibioticGrid& to)
{
  to._epithBnd_grid = from._epithBnd_grid;
}

// The drug grids at rest stay as they are.
void YbDiffusion::restDrugs(YbGrid&, double) {}
