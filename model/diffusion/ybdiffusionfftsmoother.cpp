// The spectral solver's explicit smoother: a few forward-Euler diffusion
// steps of their own small time step, without decay and reactions.
#include "model/diffusion/ybdiffusionfft.h"

#include "model/core/grid2d.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"

#include <cstddef>

namespace
{
double smootherFactor(double D)
{
  return D * _PARAM(Core_timestepDiffusionSmoother) / GridSpecBase::MICROCMPT_FACE_AREA_CENTIMETERS_SQUARED;
}

// One forward-Euler step on the bordered layout. With zero boundaries the
// border holds zeros and is read as it is; with no flux a missing neighbour
// takes the compartment's own value.
template <bool NoFlux>
void forwardEulerSmoother(const double* src, double* dst, double D, const Pos2D& dim)
{
  const double c = smootherFactor(D);
  const std::ptrdiff_t w = dim.y + 2;
  for (std::ptrdiff_t x = 1; x <= dim.x; ++x)
  {
    const double* s = src + x * w;
    double* d = dst + x * w;
    for (std::ptrdiff_t y = 1; y <= dim.y; ++y)
    {
      const double u = s[y];
      const double up = !NoFlux || x > 1 ? s[y - w] : u;
      const double down = !NoFlux || x < dim.x ? s[y + w] : u;
      const double left = !NoFlux || y > 1 ? s[y - 1] : u;
      const double right = !NoFlux || y < dim.y ? s[y + 1] : u;
      d[y] = (up + down + left + right + u * (-4.0)) * c + u;
    }
  }
}
}  // namespace

void YbDiffusionFFT::forwardEulerSmootherZeroBC(const double* src, double* dst, double D, const Pos2D& dim)
{
  forwardEulerSmoother<false>(src, dst, D, dim);
}

void YbDiffusionFFT::forwardEulerSmootherNoFlux(const double* src, double* dst, double D, const Pos2D& dim)
{
  forwardEulerSmoother<true>(src, dst, D, dim);
}

void YbDiffusionFFT::smoother(YbSimulationGrid& grid, int time, bool diffuseO2, bool diffuseMod, bool diffuseDrugs)
{
  const Params& p = *ZereParam::getInstance();
  const bool modOn = modulatorsOn(diffuseMod, time);

  for (int step = 0; step < p.Core_numSmootherSteps; ++step)
  {
    YbGrid& C = grid.getCurrentGrid();
    YbGrid& N = grid.getNextGrid();
    const Pos2D dim = C.getRange();
    auto zero = [&](YbGrid::GRID_IDX idx, double D)
    { forwardEulerSmootherZeroBC(C.molecule(idx).data(), N.molecule(idx).data(), D, dim); };
    auto noFlux = [&](YbGrid::GRID_IDX idx, double D)
    { forwardEulerSmootherNoFlux(C.molecule(idx).data(), N.molecule(idx).data(), D, dim); };

    for (const Absorbing& row : ABSORBING)
    {
      if (!runs(row, p))
      {
        carryOver(C, N, row.idx);
        continue;
      }
      zero(row.idx, p.*row.diffusivity);
      if (row.after == Absorbing::RATIOS)
        diffuse_ratio_CC(N.molecule(YbGrid::CCL2).data(), N.molecule(YbGrid::CCL5).data(),
                         N.molecule(YbGrid::CXCL9).data(), N.getRange());
    }
    // Not smoothed, but it must survive the swap.
    carryTGFBInactive(C, N);

    if (diffuseDrugs)
    {
      for (AntibioticSimulationGrid* record : C.getAntibioticSimulationGridList())
      {
        AntibioticGrid& from = *record->getCurrentGrid();
        AntibioticGrid& to = *record->getNextGrid();
        forwardEulerSmootherNoFlux(from._grid.data(), to._grid.data(), record->getDiffusivity(), dim);
        to._casBnd_grid = from._casBnd_grid;
        carryEpitheliumBound(from, to);
        record->swapGrids();
      }
    }

    for (const Modulator& m : MODULATORS)
    {
      if (modOn)
        noFlux(m.idx, p.*m.diffusivity);
      else
        carryOver(C, N, m.idx);
    }

    if (diffuseO2)
      noFlux(YbGrid::O2, p.Fba_O2_diffusivityO2);
    else
      carryOver(C, N, YbGrid::O2);

    grid.swap();
  }
}
