#ifndef YB_MODEL_DIFFUSION_YBDIFFUSIONADESWAP_H
#define YB_MODEL_DIFFUSION_YBDIFFUSIONADESWAP_H

#include "model/diffusion/crowdeddiffusion.h"
#include "model/diffusion/ybdiffusion.h"

#include <vector>

// Alternating-direction explicit diffusion, the solver a new model starts
// with. Each field is carried as two solutions: the upward one (the layer's
// u copy, swept in increasing x and y) and the downward one (the v copy,
// swept in decreasing x and y); each sweep uses the values it has already
// computed. The field itself is their average. Only the two copies of the
// current grid enter the sweeps. Cytokines and chemokines have absorbing
// edges, drugs, immunomodulators and oxygen no-flux edges.
//
// With lambda = D dt / dx^2 (dt = Core.timestepDiffusion):
//   a = (1 - 2 lambda) / (1 + 2 lambda),  b = lambda / (1 + 2 lambda).
//
// The fields with absorbing edges are swept two at a time in the lanes of a
// vector, or four at a time where the processor has four lanes (AVX2); the
// fields come out the same bit for bit either way.
//
// The legacy edition has no TGF-beta and sweeps the no-flux fields with the
// diffusivity lowered where cells crowd (celldensitydiffusion.h, densities
// of the current grid).
class YbDiffusionADE_Swap : public YbDiffusion
{
public:
  // The most fields this processor sweeps at once: 4 with AVX2, else 2.
  static int widestLanes();
  // lanes: 2, or 4 where widestLanes() allows; others throw.
  explicit YbDiffusionADE_Swap(int lanes = widestLanes());
  ~YbDiffusionADE_Swap() override;

  void diffuse(YbSimulationGrid& grid, int time, bool diffuseO2, bool diffuseMod, bool diffuseDrugs) override;
  // Does nothing.
  void smoother(YbSimulationGrid& grid, int time, bool diffuseO2, bool diffuseMod, bool diffuseDrugs) override;
  DiffusionMethod getMethod() const override { return DIFF_ADE_SWAP; }
  YbDiffusion* clone() const override;
  int lanes() const { return _lanes; }

  // The reaction step without the chemokine ratios (the CCL2 pass sets those).
  void diffuse_degrade(YbGrid& grid);
  // out[i] = in[i] exp(-rate t) over the dimX dimY plain cells, 0 at or
  // below the cut-off.
  void degrade(double* out, double* in, const Pos2D& dim, double rate, double t);

  // The sweeps, from src (the current grid's copy) into dst (the next
  // grid's), both bordered arrays of the grid's size; a result at or below
  // cutOff is stored as 0, and the border of dst is not written.
  // Upward: dst(x,y) = a src(x,y) + b (dst(x-1,y) + src(x+1,y)) + b (dst(x,y-1) + src(x,y+1)).
  // Downward: dst(x,y) = a src(x,y) + b (src(x-1,y) + dst(x+1,y)) + b (src(x,y-1) + dst(x,y+1)).
  // The absorbing forms read the border (0); the no-flux forms replace a
  // neighbour outside the grid by the compartment itself at that neighbour's
  // level and solve for it, dividing by 1 - m b for m such neighbours taken
  // from dst.
  static void diffuse_u(const double* src, double* dst, const Pos2D& dim, double D, double cutOff);
  static void diffuse_v(const double* src, double* dst, const Pos2D& dim, double D, double cutOff);
  static void diffuse_u_nofluxbc(const double* src, double* dst, const Pos2D& dim, double D, double cutOff);
  static void diffuse_v_nofluxbc(const double* src, double* dst, const Pos2D& dim, double D, double cutOff);

  // The averaging pass of a field: U and W decay by h = exp(-k dt) and X
  // becomes (W + U) 0.5, in every compartment; no cut-off.
  static void diffuse_avg(double* U, double* W, double* X, const Pos2D& dim, double k);
  // The averaging pass of CCL2, which also sets CCL5 and CXCL9 as fixed
  // multiples of it (their scratch copies are not written).
  static void diffuse_avg_ratio(double* U, double* W, double* ccl2, double* ccl5, double* cxcl9, const Pos2D& dim,
                                double k);

private:
  struct FieldJob;
  // Sweeps and averages the fields of jobs (absorbing edges), four or two
  // at a time, with what follows each field's averaging on each row; tnfIsPlain
  // is cleared when TNF turns out not to be finite.
  void sweepJobs(const YbGrid& C, YbGrid& N, const FieldJob* jobs, int nJobs, bool& tnfIsPlain);
  // The fields with no-flux edges: the drugs' (when diffused), the
  // immunomodulators' (when on) and oxygen's (when diffused); the others
  // are carried over.
  void diffuseNoFluxFields(YbGrid& C, YbGrid& N, int time, bool diffuseO2, bool diffuseMod, bool diffuseDrugs);

  // Two or four fields' sweep results side by side, 2 or 4 entries per
  // compartment.
  // Scratch: a copy of the solver starts without.
  struct Packed
  {
    std::vector<double> values;
    Packed() = default;
    Packed(const Packed&) {}
    Packed& operator=(const Packed&) { return *this; }
    // n values from a cache line's start on (grown when too few).
    double* aligned(std::size_t n);
  };

  double _cutOff;
  int _lanes;
  Packed _packed;
  CrowdedDiffusion _crowded;
};

#endif
