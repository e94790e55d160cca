#ifndef YB_MODEL_AGENT_ZEREFUNC_H
#define YB_MODEL_AGENT_ZEREFUNC_H

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "model/agentbase/odeblocks.h"
#include "model/core/ode/odebase.h"

class Agent;
class YbGrid;
class Params;

// Right-hand side of an agent's intracellular system: TNF receptors (10
// variables), IL-10 receptors (3), NF-kB signalling (26, macrophage class
// only), etanercept (3) and infliximab (7), each block present or absent,
// laid out one after another in that order. The object holds only the
// layout; the agent, its grid and the run's switches come through Params_t,
// the parameters from the parameter singleton at each evaluation.
//
// Amounts are molecules (per cell, or per compartment for the soluble
// entries taken from the grid layers); rates are per second.
class ZereFunc : public ODESolvers::DerivativeFunc
{
public:
  // Handed to the derivative through the stepper's opaque argument.
  struct Params_t
  {
    Agent* agent = nullptr;
    YbGrid* grid = nullptr;
    bool tnfDepletion = false;
    bool il10Depletion = false;  // carried for the callers; no equation reads it
  };

  static constexpr int TNFR_SIZE = 10;
  static constexpr int IL10R_SIZE = 3;
  static constexpr int NFKB_SIZE = 26;
  static constexpr int ETAN_SIZE = 3;
  static constexpr int IFX_SIZE = 7;

  // Molecules in one compartment (8e-12 L) at 1 M.
  static constexpr double N_MOLAR = 4.816e12;

  // Offsets inside the TNF receptor block.
  enum TnfrEntry
  {
    TNFR_MTNFRNA = 0,
    TNFR_MTNF = 1,
    TNFR_R1 = 2,
    TNFR_R2 = 3,
    TNFR_C1 = 4,
    TNFR_C2 = 5,
    TNFR_I1 = 6,
    TNFR_I2 = 7,
    TNFR_TNF = 8,  // compartment _TNF
    TNFR_SHED = 9  // compartment _shedTNFR2
  };
  // Offsets inside the IL-10 receptor block.
  enum Il10rEntry
  {
    IL10R_L = 0,  // compartment _il10
    IL10R_R = 1,
    IL10R_B = 2
  };

  // Lays out the blocks that are set. The NF-kB block needs the TNF
  // receptor block, so nfkb brings it in even when tnfr is off.
  explicit ZereFunc(const OdeBlocks& blocks);

  // Writes the derivative of every block into dydt (which has dim()
  // entries); params is a Params_t*. The system is autonomous.
  void operator()(const std::valarray<double>& y, double t, std::valarray<double>& dydt, void* params) const override;
  std::size_t dim() const override { return _dim; }

  // The two evaluation paths: TNF receptors with the drug blocks, and TNF
  // receptors with NF-kB signalling.
  void tnfrderiv(const std::valarray<double>& y, std::valarray<double>& dydt, Params_t* params) const;
  void nfkbderiv(const std::valarray<double>& y, std::valarray<double>& dydt, Params_t* params) const;

  // The 26 rates of the NF-kB block at the state v (26 values in block
  // order), with c1 the surface TNF/TNFR1 complexes and phi the TNF
  // translation factor. Shared with the resting warm-up of a new macrophage.
  static void nfkbRates(const Params& p, const Agent& agent, const double* v, double c1, double phi, double* rates);

  // First index of each block, -1 when the block is absent.
  int tnfrStart() const { return _tnfrStart; }
  int il10rStart() const { return _il10rStart; }
  int nfkbStart() const { return _nfkbStart; }
  int etanStart() const { return _etanStart; }
  int ifxStart() const { return _ifxStart; }

private:
  void il10rderiv(const Params& p, const Agent& agent, const double* y, double* d) const;
  void zeroDrugBlocks(double* d) const;

  int _tnfrStart;
  int _il10rStart;
  int _nfkbStart;
  int _etanStart;
  int _ifxStart;
  std::size_t _dim;
};

// One derivative object per switch combination, for one agent class, made
// on first request and kept for the process. Classes without NF-kB
// equations ignore that switch.
class ZereFuncCache
{
public:
  explicit ZereFuncCache(bool withNFkB) : _withNFkB(withNFkB) {}
  ZereFuncCache(const ZereFuncCache&) = delete;
  ZereFuncCache& operator=(const ZereFuncCache&) = delete;

  ZereFunc& get(OdeBlocks blocks);

private:
  bool _withNFkB;
  std::array<std::unique_ptr<ZereFunc>, 32> _layouts;
};

// Fixed-step solvers of one method, one per system length, for one agent
// class. A change of method drops them all; a stepper's work vectors fit
// exactly one length, so every length gets its own.
class StepperCache
{
public:
  StepperCache() = default;
  StepperCache(const StepperCache&) = delete;
  StepperCache& operator=(const StepperCache&) = delete;

  // The solver for method and dim; throws as ODESolvers::createStepper does
  // for an unknown method (the cache is then unchanged).
  ODESolvers::Stepper* get(ODESolvers::ODEMethod method, std::size_t dim);

private:
  struct Entry
  {
    std::size_t dim;
    std::unique_ptr<ODESolvers::Stepper> stepper;
  };
  bool _hasMethod = false;
  ODESolvers::ODEMethod _method = ODESolvers::RK4;
  std::vector<Entry> _entries;
};

#endif
