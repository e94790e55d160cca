#ifndef YB_MODEL_DIFFUSION_CROWDEDDIFFUSION_H
#define YB_MODEL_DIFFUSION_CROWDEDDIFFUSION_H

#include "model/core/edition.h"
#include "model/diffusion/celldensitydiffusion.h"

#include <string>

class YbGrid;

// What the explicit solvers ask of diffusion slowed where cells crowd
// (celldensitydiffusion.h), which the legacy edition has for the drugs, the
// immunomodulators and oxygen. The simulator diffuses them at their own
// diffusivity: its floor is the minimum as given, and it leaves every pass
// to the solver's plain one. A solver holds one; a copy keeps the warnings
// given and starts without scratch.
class CrowdedDiffusion
{
public:
  // The current grid of the sub-step, whose densities the passes that
  // follow take.
  void setGrid(const YbGrid& current);

  // The minimum diffusivity D is lowered to: min(Dmin, D), warning the first
  // time Dmin > D for path (MinDiffusivityWarnings).
  double floor(double D, double Dmin, const char* path);
  // The same, the path built only when a warning may be due.
  double floor(double D, double Dmin, const char* prefix, const std::string& name, const char* suffix);

  // The FTCS pass from src into dst with D' per compartment
  // (diffuse_cellDensity); false, nothing done, where the plain pass is the
  // one to run.
  bool stencil(const double* src, double* dst, double k, double cutOff, double Dmin, double D);
  // The two no-flux ADE sweeps with D' per compartment, from u into nu and
  // from v into nv, done(context, xFrom, xTo) told of the bordered rows the
  // downward sweep has finished; false, nothing done, where the plain
  // sweeps give the same values.
  bool sweeps(const double* u, const double* v, double* nu, double* nv, double cutOff, double Dmin, double D,
              CellDensityKernels::RowsDone done, void* context);

private:
#if YB_LEGACY
  MinDiffusivityWarnings _minDiffusivityWarnings;
  CellDensityKernels _densityKernels;
#endif
};

#endif
