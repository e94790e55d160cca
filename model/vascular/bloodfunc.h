#ifndef YB_MODEL_VASCULAR_BLOODFUNC_H
#define YB_MODEL_VASCULAR_BLOODFUNC_H

#include "model/core/ode/odebase.h"

#include <valarray>

// Right-hand sides of a drug's blood pharmacokinetics, time in hours. Each
// ignores t; params is an array of pointers to the model's parameters, in
// the order given. The central compartment is carried as an amount (blood
// concentration x MW x central volume).

// Four states, for "INH" and "RIF": absorption 1, absorption 2 (transit),
// peripheral, central. Parameters kAbs, q, Vc, Vp, CL.
class BloodFunc : public ODESolvers::DerivativeFunc
{
public:
  void operator()(const std::valarray<double>& y, double t, std::valarray<double>& dydt, void* params) const override;
};

// Three states, for the other drugs: absorption, peripheral, central.
// Parameters kAbs, q, Vc, Vp, CL.
class BloodFuncTwoComp : public ODESolvers::DerivativeFunc
{
public:
  void operator()(const std::valarray<double>& y, double t, std::valarray<double>& dydt, void* params) const override;
};

// Five states, with drug delivery: absorption 1, absorption 2, peripheral,
// central, lung. Parameters kAbs, q, qZere, Vc, Vp, VZere, CL, elimABS,
// permCoeff, degRateConst.
class BloodFuncZere : public ODESolvers::DerivativeFunc
{
public:
  void operator()(const std::valarray<double>& y, double t, std::valarray<double>& dydt, void* params) const override;
};

#endif
