#ifndef YB_MODEL_DIFFUSION_YBDIFFUSIONFTCSSWAP_H
#define YB_MODEL_DIFFUSION_YBDIFFUSIONFTCSSWAP_H

#include "model/diffusion/crowdeddiffusion.h"
#include "model/diffusion/ybdiffusion.h"

// Forward-time centred-space diffusion: one explicit five-point pass per
// field and step, every edge absorbing. Stable only while D dt / dx^2 <= 0.25
// for every field; the engine warns about that, the solver does not check.
//
// The legacy edition has no TGF-beta; it diffuses the drugs, the
// immunomodulators and oxygen with the diffusivity lowered where cells crowd
// (celldensitydiffusion.h, densities of the current grid), and its reaction
// step binds etanercept whatever its dosage and never binds infliximab.
class YbDiffusionFTCS_Swap : public YbDiffusion
{
public:
  YbDiffusionFTCS_Swap();
  ~YbDiffusionFTCS_Swap() override;

  void diffuse(YbSimulationGrid& grid, int time, bool diffuseO2, bool diffuseMod, bool diffuseDrugs) override;
  // Does nothing.
  void smoother(YbSimulationGrid& grid, int time, bool diffuseO2, bool diffuseMod, bool diffuseDrugs) override;
  DiffusionMethod getMethod() const override { return DIFF_REC_EQ_SWAP; }
  YbDiffusion* clone() const override;

  // The reaction step on the grid, then CCL5 and CXCL9 set from CCL2, their
  // scratch copies moved by the same change.
  void diffuse_degrade(YbGrid& grid);
  // CCL5 and CXCL9 from CCL2 alone.
  static void setChemokineRatios(YbGrid& grid);
  // out[i] = in[i] exp(-rate t) over the dimX dimY plain cells, 0 at or
  // below the cut-off.
  void degrade(double* out, double* in, const Pos2D& dim, double rate, double t);

  // The stencil pass from u into next (different bordered arrays of the
  // grid's size) with f = D dt / dx^2 and g = exp(-k dt), dt being
  // Core.timestepDiffusion: next = ((sum of the four neighbours - 4 u) f + u) g,
  // 0 at or below cutOff. The border of u takes part (it holds 0); the
  // border of next is not written.
  static void diffuse(const double* u, double* next, const Pos2D& dim, double D, double k, double cutOff);

private:
  // The bindings of the step's reactions, before the release: those of
  // bindUnbindShed (the legacy edition's: etanercept's alone).
  static void bindInStep(YbGrid& grid);

  double _cutOff;
  CrowdedDiffusion _crowded;
};

#endif
