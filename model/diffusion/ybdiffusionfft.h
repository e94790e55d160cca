#ifndef YB_MODEL_DIFFUSION_YBDIFFUSIONFFT_H
#define YB_MODEL_DIFFUSION_YBDIFFUSIONFFT_H

#include "model/diffusion/spectraltransform.h"
#include "model/diffusion/ybdiffusion.h"

#include <memory>
#include <vector>

// Spectral diffusion (methods 5 and 6): each layer goes through a
// two-dimensional real-to-real transform (SpectralTransform), every mode is
// multiplied by its propagation factor (diffusion and first-order decay over
// one step Core.timestepDiffusion) and transformed back. Absorbing layers use
// sine transforms (RODFT10 / RODFT01), no-flux layers (oxygen, the
// immunomodulators, every drug's free grid) cosine transforms (REDFT10 /
// REDFT01). A layer whose compartments are all zero stays zero, so it is not
// transformed.
//
// Plans. A solver plans once, when it is built; its copies share those plans
// and its factor tables, so that cloning the model does not plan again.
// Method 6 plans by FFTW's estimate alone, independent of any plan the
// process made before, so that a run is reproduced bit for bit in any
// process; method 5 measures, so its plans (and results, in the last bits)
// may differ from one process to the next, while within a process FFTW's
// wisdom gives every later plan of a size the first one's algorithm.
// Solvers and their copies may be built and destroyed on any thread; one
// solver object is used by one thread at a time.
//
// The factors are computed from the parameters when the solver is built;
// later parameter changes reach diffusion only through a new solver.
class YbDiffusionFFT : public YbDiffusion
{
public:
  // Plans for a grid of dim compartments (without border) and fills the
  // factor tables; prints the planning messages on standard output.
  // A method other than 5 or 6 throws "Fatal error" (selectFFTWPlanType).
  // lanes: how many modes the transforms' vector pass takes at a time (2, or
  // 4 where SpectralTransform::widestLanes() allows); it changes no result.
  YbDiffusionFFT(const Pos2D& dim, DiffusionMethod method, int lanes = SpectralTransform::widestLanes());
  // Same size, method, plans and factors; prints nothing.
  YbDiffusionFFT(const YbDiffusionFFT& other);
  YbDiffusionFFT& operator=(const YbDiffusionFFT&) = delete;
  ~YbDiffusionFFT() override;

  void diffuse(YbSimulationGrid& grid, int time, bool diffuseO2, bool diffuseMod, bool diffuseDrugs) override;
  // Core.numSmootherSteps explicit steps of Core.timestepDiffusionSmoother,
  // each from the current into the next grid and then a swap.
  void smoother(YbSimulationGrid& grid, int time, bool diffuseO2, bool diffuseMod, bool diffuseDrugs) override;
  DiffusionMethod getMethod() const override { return _method; }
  YbDiffusion* clone() const override;
  // setupPMATNoFlux over one diffusion step (Core.timestepDiffusion) for
  // methods 5 and 6.
  void setupPropagationFactors(std::vector<double>& pMat, double diffusivity, double degRateConst) const override;

  // Fills the factor tables from the parameters: one per absorbing row, for
  // oxygen and for each immunomodulator.
  void calcAllPMat();
  // Factors over the solver's nx x ny modes, entry i ny + j; the table must
  // hold at least nx ny entries, only those are written.
  void setupPMATZeroBC(std::vector<double>& pMat, double D, double dt, double k) const;
  void setupPMATNoFlux(std::vector<double>& pMat, double D, double dt, double k) const;

  // dst = src exp(-k dt) over a border-less grid, 0 at or below the cut-off.
  void degrade(const double* src, double* dst, const Pos2D& dim, double k, double dt) const;
  // CCL5 and CXCL9 as fixed multiples of CCL2 (bordered layers; their
  // scratch copies are not written).
  static void diffuse_ratio_CC(const double* ccl2, double* ccl5, double* cxcl9, const Pos2D& dim);
  // Etanercept and infliximab binding and the shed receptor's release.
  void diffuse_shed_bind_unbind(YbGrid& grid);

  // One explicit smoothing step (c = D Core.timestepDiffusionSmoother / dx^2,
  // no decay, no cut-off) from src into dst, reading the border of src
  // (absorbing) or mirroring the edges (no flux).
  static void forwardEulerSmootherZeroBC(const double* src, double* dst, double D, const Pos2D& dim);
  static void forwardEulerSmootherNoFlux(const double* src, double* dst, double D, const Pos2D& dim);

private:
  struct Tables;

  // Molecule idx's compartments through the transforms of its edges, from
  // the current into the next grid. A layer of zeros gives zeros without
  // them, and the next grid learns it.
  void transformLayer(const YbGrid& current, YbGrid& next, YbGrid::GRID_IDX idx, const std::vector<double>& pMat,
                      SpectralTransform::Edges edges);

  double _cutOff;
  Pos2D _dim;
  DiffusionMethod _method;
  SpectralTransform _transform;
  std::shared_ptr<const Tables> _tables;
};

#endif
