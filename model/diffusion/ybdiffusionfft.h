#ifndef YB_MODEL_DIFFUSION_YBDIFFUSIONFFT_H
#define YB_MODEL_DIFFUSION_YBDIFFUSIONFFT_H

#include "model/diffusion/ybdiffusion.h"

#include <memory>
#include <vector>

// Spectral diffusion (methods 5 and 6): each layer is transformed with a
// two-dimensional real-to-real transform of FFTW 3, every mode multiplied by
// its propagation factor (diffusion and first-order decay over one step
// Core.timestepDiffusion) and transformed back. Absorbing layers use sine
// transforms (RODFT10 / RODFT01), no-flux layers (oxygen, the
// immunomodulators, every drug's free grid) cosine transforms (REDFT10 /
// REDFT01).
//
// Plans. A solver plans once, when it is built; its copies share those plans
// (immutable, executed on each copy's own work vectors) and its factor
// tables, so that cloning the model does not plan again. Method 6 plans by
// FFTW's estimate alone, shielded from any wisdom earlier plans of the
// process left behind, so that a run is reproduced bit for bit in any
// process. Method 5 measures, so its plans (and results, in the last bits)
// may differ from one process to the next; within a process FFTW's wisdom
// gives every later plan of a size the first one's algorithm.
//
// Threads. FFTW's planner, plan destruction and allocation are not
// thread-safe: solvers take one process-wide lock for them, so solvers and
// their copies may be built and destroyed on any thread (whichever copy goes
// last destroys the shared plans). Execution takes no lock; one solver object
// is used by one thread at a time.
//
// The factors are computed from the parameters when the solver is built;
// later parameter changes reach diffusion only through a new solver.
class YbDiffusionFFT : public YbDiffusion
{
public:
  // Plans for a grid of dim compartments (without border) and fills the
  // factor tables; prints the planning messages on standard output.
  // A method other than 5 or 6 throws "Fatal error" (selectFFTWPlanType).
  YbDiffusionFFT(const Pos2D& dim, DiffusionMethod method);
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

  // Fills the 13 factor tables from the parameters.
  void calcAllPMat();
  // Factors over the solver's nx x ny modes, entry i ny + j; the table must
  // hold at least nx ny entries, only those are written.
  void setupPMATZeroBC(std::vector<double>& pMat, double D, double dt, double k) const;
  void setupPMATNoFlux(std::vector<double>& pMat, double D, double dt, double k) const;

  // The parts of one transform step.
  void assembleFFTVectorZeroBC(const double* layer, const Pos2D& dim);
  void assembleFFTVectorNoFlux(const double* layer, const Pos2D& dim);
  void pMatWithForwardFFTandScalingZeroBC(const std::vector<double>& pMat);
  void pMatWithForwardFFTandScalingNoFlux(const std::vector<double>& pMat);
  void disassembleFFTVectorZeroBC(double* layer, const Pos2D& dim);
  void disassembleFFTVectorNoFlux(double* layer, const Pos2D& dim);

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
  struct Plans;
  struct Tables;

  void allocateWorkVectors();
  void freeWorkVectors();
  // One layer through the transforms of its kind, from src into dst.
  void transformZeroBC(const double* src, double* dst, const Pos2D& dim, const std::vector<double>& pMat);
  void transformNoFlux(const double* src, double* dst, const Pos2D& dim, const std::vector<double>& pMat);

  double _cutOff;
  Pos2D _dim;
  DiffusionMethod _method;
  double* _fftVectorZeroBC;
  double* _fftVectorNoFlux;
  std::shared_ptr<const Plans> _plans;
  std::shared_ptr<const Tables> _tables;
};

#endif
