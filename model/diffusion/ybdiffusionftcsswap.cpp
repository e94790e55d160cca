#include "model/diffusion/ybdiffusionftcsswap.h"

#include "model/core/grid2d.h"
#include "model/core/pairofdoubles.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"

#include <cmath>
#include <cstddef>

YbDiffusionFTCS_Swap::YbDiffusionFTCS_Swap() : YbDiffusion(), _cutOff(1e-12) {}

YbDiffusionFTCS_Swap::~YbDiffusionFTCS_Swap() = default;

YbDiffusion* YbDiffusionFTCS_Swap::clone() const
{
  return new YbDiffusionFTCS_Swap(*this);
}

void YbDiffusionFTCS_Swap::smoother(YbSimulationGrid&, int, bool, bool, bool) {}

void YbDiffusionFTCS_Swap::diffuse(const double* u, double* next, const Pos2D& dim, double D, double k, double cutOff)
{
  using namespace pairofdoubles;
  const double dt = _PARAM(Core_timestepDiffusion);
  const double f = D * dt / GridSpecBase::MICROCMPT_FACE_AREA_CENTIMETERS_SQUARED;
  const double g = std::exp(-k * dt);
  const std::ptrdiff_t w = dim.y + 2;
  for (int x = 1; x <= dim.x; ++x)
  {
    const double* c = u + x * w;
    double* out = next + x * w;
    forEach(1, dim.y + 1,
            [&](std::ptrdiff_t y, auto lanes)
            {
      using V = decltype(lanes);
      const V centre = load<V>(c + y);
      const V s = load<V>(c + y - w) + load<V>(c + y + w) + load<V>(c + y - 1) + load<V>(c + y + 1) + (-4.0) * centre;
      store(out + y, cut((s * f + centre) * g, cutOff));
    });
  }
}

void YbDiffusionFTCS_Swap::degrade(double* out, double* in, const Pos2D& dim, double rate, double t)
{
  decayValues(in, out, static_cast<std::size_t>(dim.x) * static_cast<std::size_t>(dim.y), rate, t, _cutOff);
}

void YbDiffusionFTCS_Swap::diffuse_degrade(YbGrid& grid)
{
  bindUnbindShed(grid);
  setChemokineRatios(grid);
}

void YbDiffusionFTCS_Swap::setChemokineRatios(YbGrid& grid)
{
  const double rCCL5 = chemokineRatio(_PARAM(Core_Mac_dCCL5), _PARAM(Core_Mac_dCCL2));
  const double rCXCL9 = chemokineRatio(_PARAM(Core_Mac_dCXCL9), _PARAM(Core_Mac_dCCL2));
  const double* ccl2 = grid.molecule(YbGrid::CCL2).data();
  double* ccl5 = grid.molecule(YbGrid::CCL5).data();
  double* uCcl5 = grid.moleculeU(YbGrid::CCL5).data();
  double* vCcl5 = grid.moleculeV(YbGrid::CCL5).data();
  double* cxcl9 = grid.molecule(YbGrid::CXCL9).data();
  double* uCxcl9 = grid.moleculeU(YbGrid::CXCL9).data();
  double* vCxcl9 = grid.moleculeV(YbGrid::CXCL9).data();
  const Pos2D& dim = grid.getRange();
  const std::size_t w = grid.paddedStride();
  for (int x = 0; x < dim.x; ++x)
  {
    const std::size_t row = static_cast<std::size_t>(x + 1) * w + 1;
    for (std::size_t j = row; j < row + static_cast<std::size_t>(dim.y); ++j)
    {
      const double c5 = rCCL5 * ccl2[j];
      const double d5 = c5 - ccl5[j];
      uCcl5[j] = uCcl5[j] + d5;
      vCcl5[j] = vCcl5[j] + d5;
      ccl5[j] = c5;
      const double c9 = rCXCL9 * ccl2[j];
      const double d9 = c9 - cxcl9[j];
      uCxcl9[j] = uCxcl9[j] + d9;
      vCxcl9[j] = vCxcl9[j] + d9;
      cxcl9[j] = c9;
    }
  }
}

void YbDiffusionFTCS_Swap::diffuse(YbSimulationGrid& grid, int time, bool diffuseO2, bool diffuseMod, bool diffuseDrugs)
{
  const Params& p = *ZereParam::getInstance();
  YbGrid& C = grid.getCurrentGrid();
  YbGrid& N = grid.getNextGrid();
  const Pos2D dim = C.getRange();
  const double dt = p.Core_timestepDiffusion;

  auto pass = [&](YbGrid::GRID_IDX idx, double D, double k)
  { diffuse(C.molecule(idx).data(), N.molecule(idx).data(), dim, D, k, _cutOff); };

  auto absorbing = [&](const Absorbing& row)
  {
    if (runs(row, p))
      pass(row.idx, p.*row.diffusivity, degRateOf(row, p, true));
    else
      carryOver(C, N, row.idx);
  };
  decayTGFBInactive(C, N);
  for (const Absorbing& row : ABSORBING)
    if (row.ftcsFirst)
      absorbing(row);
  for (const Absorbing& row : ABSORBING)
    if (!row.ftcsFirst)
      absorbing(row);

  // The drugs, the immunomodulators and oxygen, with D' per compartment by
  // the current grid's densities where crowding slows them.
  _crowded.setGrid(C);
  auto crowdedPass = [&](const double* from, double* to, double D, double Dmin, double k)
  {
    if (!_crowded.stencil(from, to, k, _cutOff, Dmin, D))
      diffuse(from, to, dim, D, k, _cutOff);
  };
  auto layerPass = [&](YbGrid::GRID_IDX idx, double D, double Dmin, const char* path, double k)
  { crowdedPass(C.molecule(idx).data(), N.molecule(idx).data(), D, _crowded.floor(D, Dmin, path), k); };

  if (diffuseDrugs)
  {
    const std::size_t n = static_cast<std::size_t>(dim.x) * static_cast<std::size_t>(dim.y);
    for (AntibioticSimulationGrid* record : C.getAntibioticSimulationGridList())
    {
      AntibioticGrid& from = *record->getCurrentGrid();
      AntibioticGrid& to = *record->getNextGrid();
      const double k = record->getDegRateConst();
      const double D = record->getDiffusivity();
      crowdedPass(from._grid.data(), to._grid.data(), D,
                  _crowded.floor(D, record->getMinDiffusivity(), "Drugs.", record->getName(), ".minDiffusivity"), k);
      decayEpitheliumBound(from, to, n, k, dt, _cutOff);
      // The bound drug decays from the grid read into the grid written, so
      // that after the exchange it is what the partitions find.
      degrade(to._casBnd_grid.data(), from._casBnd_grid.data(), dim, k, dt);
      record->swapGrids();
    }
  }
  else
    restDrugs(C, _cutOff);

  const bool modOn = modulatorsOn(diffuseMod, time);
  for (const Modulator& m : MODULATORS)
  {
    if (!modOn)
      carryOver(C, N, m.idx);
    else
      layerPass(m.idx, p.*m.diffusivity, p.*m.minDiffusivity, m.minDiffusivityPath, p.*m.degRate);
  }

  if (!diffuseO2)
    carryOver(C, N, YbGrid::O2);
  else
    layerPass(YbGrid::O2, p.Fba_O2_diffusivityO2, p.Fba_O2_minDiffusivityO2, "Fba.O2.minDiffusivityO2",
              p.Fba_O2_degRateConstO2);

  bindInStep(N);
  releaseShedTNFR2(N, 1, dim.x);
  setChemokineRatios(N);
  grid.swap();
}
