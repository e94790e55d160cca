#ifndef YB_TESTS_MODEL_DIFFUSION_DIFFUSIONSETUP_H
#define YB_TESTS_MODEL_DIFFUSION_DIFFUSIONSETUP_H

// Solvers and parameter settings shared by the diffusion tests and the
// diffusion benchmark.

#include "model/diffusion/ybdiffusionadeswap.h"
#include "model/diffusion/ybdiffusionfft.h"
#include "model/diffusion/ybdiffusionftcsswap.h"
#include "model/params/zereparam.h"

#include <iostream>
#include <memory>
#include <sstream>

namespace difftest
{
// A solver of the method for a grid of dim (a spectral one with its passes
// fftLanes wide); the spectral planning messages are kept out of the output.
inline std::unique_ptr<YbDiffusion> makeSolver(DiffusionMethod method, const Pos2D& dim,
                                               int fftLanes = SpectralTransform::widestLanes())
{
  switch (method)
  {
    case DIFF_REC_EQ_SWAP: return std::unique_ptr<YbDiffusion>(new YbDiffusionFTCS_Swap());
    case DIFF_ADE_SWAP: return std::unique_ptr<YbDiffusion>(new YbDiffusionADE_Swap());
    default: break;
  }
  std::streambuf* out = std::cout.rdbuf();
  std::ostringstream sink;
  std::cout.rdbuf(sink.rdbuf());
  std::unique_ptr<YbDiffusion> solver(new YbDiffusionFFT(dim, method, fftLanes));
  std::cout.rdbuf(out);
  return solver;
}

// Every diffusing field moves, with a diffusivity that keeps the explicit
// schemes stable at dt = 6 s (D dt / dx^2 between 0.05 and 0.2), and decays
// at decayUnit, 2 decayUnit, ... per field.
inline void setEverythingMoving(Params& p, double decayUnit)
{
  const double base = 4e-06 / 6.0;
  int n = 0;
  for (double Params::*m : {
         &Params::Core_diffusivityTNF, &Params::Core_diffusivityChemokines, &Params::Core_diffusivityIL10,
#if !YB_LEGACY
             &Params::Core_diffusivityTGFBActive,
#endif
             &Params::Molecular_TNF_diffusivityShedTNFR2, &Params::Fba_O2_diffusivityO2,
             &Params::Mod_Etanercept_diffusivity, &Params::Mod_Infliximab_diffusivity, &Params::Mod_EtanTNF_diffusivity,
             &Params::Mod_Ifx1TNF_diffusivity, &Params::Mod_Ifx2TNF_diffusivity, &Params::Mod_Ifx3TNF_diffusivity
       })
    p.*m = base * (0.05 + 0.0125 * n++);
  n = 0;
  for (double Params::*m : {
         &Params::Core_kDeg, &Params::Core_ChemokinekDeg, &Params::Core_Ikdeg,
#if !YB_LEGACY
             &Params::Core_degRateTGFBActive, &Params::Core_degRateTGFBInactive,
#endif
             &Params::Fba_O2_degRateConstO2, &Params::Mod_Etanercept_degRateConst, &Params::Mod_Infliximab_degRateConst,
             &Params::Mod_EtanTNF_degRateConst, &Params::Mod_Ifx1TNF_degRateConst, &Params::Mod_Ifx2TNF_degRateConst,
             &Params::Mod_Ifx3TNF_degRateConst
       })
    p.*m = decayUnit * (1 + n++);
}
}  // namespace difftest

#endif
