#ifndef YB_MODEL_DRUGS_GRIDANTIBIOTICPARTITIONINGFUNC_H
#define YB_MODEL_DRUGS_GRIDANTIBIOTICPARTITIONINGFUNC_H

#include "model/core/ode/odebase.h"

// Rate equations of one drug in one compartment: y0 free (mg/L), y1 bound to
// caseum (mg/L), y2 bound to epithelium (mg/L), y3 inside the macrophage
// (mg). They conserve 8e-12 (y0 + y1 + y2) + y3. params is an array of seven
// double pointers: caseumLevel, kfc, krc, kfe, kre, kin, kout. Keeps no
// state; the system is autonomous.
class GridAntibioticPartitioningFunc : public ODESolvers::DerivativeFunc
{
public:
  static constexpr int PARAM_COUNT = 7;

  void operator()(const std::valarray<double>& y, double t, std::valarray<double>& dydt, void* params) const override;
};

#endif
