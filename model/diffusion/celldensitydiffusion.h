#ifndef YB_MODEL_DIFFUSION_CELLDENSITYDIFFUSION_H
#define YB_MODEL_DIFFUSION_CELLDENSITYDIFFUSION_H

#include "model/core/pos2d.h"

#include <string>
#include <vector>

// Diffusion slowed where cells crowd, as the legacy edition has it for the
// drugs, the immunomodulators and oxygen. Each compartment's diffusivity D'
// lies between the molecule's diffusivity D and its minimum Dmin by the
// compartment's cell density rho (the grid's nCells layer, plain index
// x dimY + y: the occupied share of its Moore block, 0, 1/9, ..., 1):
//   D' = D - 0.5 f (D - Dmin),  f = rho up to 0.2 (and for NaN), else 2,
// so 1/9 gives D - (D - Dmin) / 18 and every rho from 2/9 on gives Dmin.
// With the root parameter lowerDiffGran clear D' = D, and the kernels give
// the plain kernels' values bit for bit (so does a density of 0). A minimum
// above D would raise D' where cells crowd, and with the table's drug
// defaults make the explicit step unstable: the kernels use min(Dmin, D).
// lowerDiffGran is read from the parameter set for each compartment, as the
// editor may change it between two of them.

// D' of one compartment, Dmin already the floor.
inline double effectiveDiffusivity(double D, double Dmin, double rho, bool lowerDiffGran)
{
  if (!lowerDiffGran)
    return D;
  const double f = rho > 0.2 ? 2.0 : rho;
  return D - 0.5 * f * (D - Dmin);
}

// The FTCS pass of YbDiffusionFTCS_Swap::diffuse with D' per compartment:
// dst = ((N + S + W + E - 4 u) D' dt / dx^2 + u) exp(-k dt), 0 at or below
// cutOff; src and dst are bordered layers, the border of dst not written.
void diffuse_cellDensity(const double* src, double* dst, const Pos2D& dim, double k, double cutOff,
                         const double* density, double Dmin, double D);

// The two no-flux ADE sweeps with D' per compartment (increasing x and y,
// then decreasing), from src into dst as YbDiffusionADE_Swap's no-flux
// sweeps with lambda = D' dt / dx^2; 0 at or below cutOff.
void diffuse_u_nofluxbc(const double* src, double* dst, const Pos2D& dim, double cutOff, const double* density,
                        double Dmin, double D);
void diffuse_v_nofluxbc(const double* src, double* dst, const Pos2D& dim, double cutOff, const double* density,
                        double Dmin, double D);

// Which molecules of one model have had their minimum diffusivity reported
// as above the diffusivity, so each is reported once: "*** WARNING: " + the
// minimum's parameter path + " is above the diffusivity; the diffusivity is
// used" on standard error.
class MinDiffusivityWarnings
{
public:
  // min(Dmin, D), warning the first time Dmin > D for path.
  double floor(double D, double Dmin, const std::string& path);
  // The same, the path built only when a warning may be due.
  double floor(double D, double Dmin, const char* prefix, const std::string& name, const char* suffix);

private:
  std::vector<std::string> _reported;
};

#endif
