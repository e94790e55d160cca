#ifndef YB_TESTS_MODEL_DIFFUSION_DIFFUSIONTESTSUPPORT_H
#define YB_TESTS_MODEL_DIFFUSION_DIFFUSIONTESTSUPPORT_H

#include "model/diffusion/ybdiffusionadeswap.h"
#include "model/diffusion/ybdiffusionfft.h"
#include "model/diffusion/ybdiffusionftcsswap.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/diffusion/diffusionsetup.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace difftest
{
// A model's grid pair without agents or sources.
inline std::unique_ptr<YbSimulationGrid> makePair(const Pos2D& dim)
{
  return std::unique_ptr<YbSimulationGrid>(new YbSimulationGrid(dim, 2, false, false, false));
}

const DiffusionMethod ALL_METHODS[] = {DIFF_REC_EQ_SWAP, DIFF_ADE_SWAP, DIFF_FFT_EXHAUSTIVE,
                                       YB_ROW_IN(SIM, DIFF_FFT_ESTIMATE)};

// The spectral method of the cases that do not depend on how the transforms
// are planned: the legacy edition plans them all by measuring.
constexpr DiffusionMethod SPECTRAL = YB_EDITION_TOKEN(DIFF_FFT_ESTIMATE, DIFF_FFT_EXHAUSTIVE);

// The fields a step can advance, in layer order.
const YbGrid::GRID_IDX DIFFUSED[] = {YbGrid::TNF,
                                     YbGrid::MAC_ATTRACTANT,
                                     YbGrid::CCL2,
                                     YbGrid::SHED_TNFR2,
                                     YbGrid::IL10,
                                     YbGrid::O2,
                                     YbGrid::ETANERCEPT,
                                     YbGrid::INFLIXIMAB,
                                     YbGrid::ETAN_TNF,
                                     YbGrid::IFX1_TNF,
                                     YbGrid::IFX2_TNF,
                                     YbGrid::IFX3_TNF,
                                     YB_ROW_IN(SIM, YbGrid::TGFB_ACTIVE)};

inline void set(YbGrid& grid, YbGrid::GRID_IDX idx, const Pos2D& p, double v)
{
  grid.setIndexedValue(idx, p, v);
}

inline double get(const YbGrid& grid, YbGrid::GRID_IDX idx, const Pos2D& p)
{
  return grid.molecule(idx)[grid.paddedIndex(p)];
}

// Sets every compartment of a layer (and, by the set rule, its copies).
inline void fill(YbGrid& grid, YbGrid::GRID_IDX idx, const std::function<double(int, int)>& value)
{
  const Pos2D& dim = grid.getRange();
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
      set(grid, idx, Pos2D(x, y), value(x, y));
}

inline double sum(const YbGrid& grid, YbGrid::GRID_IDX idx)
{
  double s = 0.0;
  const Pos2D& dim = grid.getRange();
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
      s += get(grid, idx, Pos2D(x, y));
  return s;
}

// Nothing diffuses, decays or reacts: every diffusivity, decay rate and
// binding constant of the diffusing fields 0, and no anti-TNF dosage.
inline void stillFields(Params& p)
{
  for (double Params::*m : {&Params::Core_diffusivityTNF,
                            &Params::Core_kDeg,
                            &Params::Core_diffusivityChemokines,
                            &Params::Core_ChemokinekDeg,
                            &Params::Core_diffusivityIL10,
                            &Params::Core_Ikdeg,
                            &Params::Molecular_TNF_diffusivityShedTNFR2,
                            &Params::Molecular_TNF_KD2,
                            &Params::Molecular_TNF_kOn2,
                            &Params::Fba_O2_diffusivityO2,
                            &Params::Fba_O2_degRateConstO2,
                            &Params::Mod_Etanercept_diffusivity,
                            &Params::Mod_Etanercept_degRateConst,
                            &Params::Mod_Etanercept_dosage,
                            &Params::Mod_Etanercept_kOn,
                            &Params::Mod_Etanercept_kOff,
                            &Params::Mod_Infliximab_diffusivity,
                            &Params::Mod_Infliximab_degRateConst,
                            &Params::Mod_Infliximab_dosage,
                            &Params::Mod_Infliximab_kOn,
                            &Params::Mod_Infliximab_kOff,
                            &Params::Mod_EtanTNF_diffusivity,
                            &Params::Mod_EtanTNF_degRateConst,
                            &Params::Mod_Ifx1TNF_diffusivity,
                            &Params::Mod_Ifx1TNF_degRateConst,
                            &Params::Mod_Ifx2TNF_diffusivity,
                            &Params::Mod_Ifx2TNF_degRateConst,
                            &Params::Mod_Ifx3TNF_diffusivity,
                            &Params::Mod_Ifx3TNF_degRateConst,
                            YB_ROW_IN(SIM, &Params::Core_diffusivityTGFBActive, &Params::Core_degRateTGFBActive,
                                      &Params::Core_degRateTGFBInactive)})
    p.*m = 0.0;
}

// Every diffusion parameter at a known value: dt = 6 s, nothing diffuses,
// decays or reacts, the macrophage attractant's gate is open, CCL5 and CXCL9
// are half and a quarter of CCL2, no smoothing steps.
class DiffusionTest : public ModelTest
{
protected:
  void SetUp() override
  {
    Params& p = *ZereParam::getInstance();
    p.Core_timestepDiffusion = 6.0;
    p.Core_timestepDiffusionSmoother = 0.1;
    p.Core_numSmootherSteps = 0;
    p.Core_dAttractant = 1.0;
    stillFields(p);
    p.Mod_dosageStartTime = 0;
    p.Core_Mac_dCCL2 = 4.0;
    p.Core_Mac_dCCL5 = 2.0;
    p.Core_Mac_dCXCL9 = 1.0;
  }

  // Every diffusing field moves (stable explicit steps at dt = 6 s) with a small decay.
  static void everythingDiffuses() { setEverythingMoving(*ZereParam::getInstance(), 1e-4); }
};

// A deterministic, uneven value for compartment (x, y) of field f.
inline double pattern(int f, int x, int y)
{
  return 10.0 + ((x * 37 + y * 11 + f * 5) % 23) + 0.125 * ((x * y + f) % 7);
}
}  // namespace difftest

#endif
