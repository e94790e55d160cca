#ifndef YB_MODEL_DIFFUSION_CELLDENSITYDIFFUSION_H
#define YB_MODEL_DIFFUSION_CELLDENSITYDIFFUSION_H

#include "model/core/pos2d.h"

#include <cstdint>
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
//
// lowerDiffGran is read once per sub-step (once per call of the functions
// below), which is the same as reading it for each compartment: the
// parameter editor writes it only under both locks of the simulation, and
// the simulation thread holds one of them, the model lock, around each
// whole step.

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

// The same passes with scratch kept between them, as a solver runs them
// (the functions above build their own each time). The densities are sorted
// once per sub-step into classes, the shares k / 9 each on its own and any
// other value (a loaded state may hold one) in a class of its own; each
// molecule's pass then works out the factors of its classes once, so that
// no compartment works out its own. The same values as the functions above,
// bit for bit. The scratch grows once to the grid's size and is kept, so a
// pass allocates nothing (unless a grid holds more values outside the shares
// than any before it). A copy (the solver's, for the display) starts without
// scratch.
class CellDensityKernels
{
public:
  CellDensityKernels() = default;
  CellDensityKernels(const CellDensityKernels&) {}
  CellDensityKernels& operator=(const CellDensityKernels&) { return *this; }

  // The densities (plain index x dimY + y) of the grid the following passes
  // read, and whether diffusion is lowered by them; they are sorted when a
  // pass first needs them and must not change until the last pass.
  void setDensities(const double* density, const Pos2D& dim, bool lowerDiffGran);
  // Whether every compartment takes D (lowering off, or no cells at all):
  // the plain kernels then give the same values.
  bool uniform();

  // diffuse_cellDensity over the grid of the densities.
  void diffuse(const double* src, double* dst, double k, double cutOff, double Dmin, double D);
  // diffuse_u_nofluxbc and diffuse_v_nofluxbc; the downward sweep tells
  // done(context, xFrom, xTo), if given, of the bordered rows xFrom ... xTo
  // it will not read again, as soon as it is done with them, in its order.
  typedef void (*RowsDone)(void* context, int xFrom, int xTo);
  void diffuse_u_nofluxbc(const double* src, double* dst, double cutOff, double Dmin, double D);
  void diffuse_v_nofluxbc(const double* src, double* dst, double cutOff, double Dmin, double D, RowsDone done = nullptr,
                          void* context = nullptr);

  // What a pass takes of one diffusivity D', computed as the plain kernels
  // compute it from D: the stencil's factor, the sweeps' weights.
  struct StencilFactor
  {
    double f;
    StencilFactor(double Dp, double dt);
  };
  struct SweepWeights
  {
    double a;  // the compartment's own
    double b;  // each neighbour's
    SweepWeights(double Dp, double dt);
  };

private:
  // Sorts the densities into classes unless done since they were set.
  void sortDensities();
  // Each class's factors for one molecule, in table.
  template <class Factors>
  const Factors* factors(std::vector<Factors>& table, double D, double Dmin, double dt) const;
  void sweep(const double* src, double* dst, double cutOff, double Dmin, double D, bool upward, RowsDone done,
             void* context);

  const double* _density = nullptr;
  Pos2D _dim;
  bool _lowered = false;
  bool _sorted = false;
  bool _anyCells = false;
  std::vector<std::uint32_t> _classes;  // per bordered index (the border unused)
  // Compartments from ... to - 1 of a row hold its cells (none: 0, 0).
  struct Span
  {
    int from;
    int to;
  };
  std::vector<Span> _cellsInRow;        // per row x
  std::vector<double> _otherDensities;  // of the classes after the shares, in order
  std::vector<StencilFactor> _stencil;
  std::vector<SweepWeights> _weights;
};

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
