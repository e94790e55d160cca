#ifndef YB_MODEL_AGENT_FIBROFUNC_H
#define YB_MODEL_AGENT_FIBROFUNC_H

#include "model/core/ode/odebase.h"

#include <cstddef>
#include <valarray>

class Fibroblast;
class YbGrid;

// The fibroblast's TGF-beta receptor and IL-10 equations, 12 variables:
//   0 latent and 1 active TGF-beta of the compartment, 2 free surface
//   receptors, 3 internalised free receptors, 4 surface complexes,
//   5 internalised complexes, 6 internalised-complex signal, 7 alpha-SMA,
//   8 IL-10 of the compartment, 9 internalised IL-10, 10 TGF-beta bound so
//   far, 11 IL-10 bound so far.
// The rate constants are read from the parameter set at every evaluation.
// Holds no data; one instance serves every fibroblast. Draws nothing.
class FibroFunc : public ODESolvers::DerivativeFunc
{
public:
  // What params points to; noSynthesis switches TGF-beta synthesis off
  // (ksynth and kis count as 0).
  struct Params_t
  {
    Fibroblast* fibroblast;
    YbGrid* grid;
    bool noSynthesis;
  };

  // Fills dydt[0..11]; t is not used. dydt must hold 12 entries.
  void operator()(const std::valarray<double>& y, double t, std::valarray<double>& dydt, void* params) const override;
  std::size_t dim() const override { return DIM; }

  static constexpr std::size_t DIM = 12;
};

#endif
