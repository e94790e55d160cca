/*
 * Computes the rates of change of drug amounts moving between absorption, peripheral, central and,
 * in the largest model, lung compartments. Each operator reads its parameters through param, then
 * writes one derivative per state into dydt, which must already have that many elements. Flows
 * between compartments appear once with each sign, so they move drug without changing the total.
 */
#include "model/vascular/bloodfunc.h"

namespace
{
double param(void* params, int i)
{
  // Entry i is a pointer, followed at each call, so a changed parameter takes effect at the next
  // evaluation.
  return *static_cast<double* const*>(params)[i];
}
}  // namespace

void BloodFunc::operator()(const std::valarray<double>& y, double, std::valarray<double>& dydt, void* params) const
{
  const double kAbs = param(params, 0), q = param(params, 1), vc = param(params, 2), vp = param(params, 3),
               cl = param(params, 4);
  // Positive when the central concentration is the higher one, which moves drug to the peripheral
  // compartment.
  const double exchange = q * (y[3] / vc - y[2] / vp);
  dydt[0] = -kAbs * y[0];
  dydt[1] = kAbs * (y[0] - y[1]);
  dydt[2] = exchange;
  dydt[3] = kAbs * y[1] - exchange - cl * y[3] / vc;
}

void BloodFuncTwoComp::operator()(const std::valarray<double>& y, double, std::valarray<double>& dydt,
                                  void* params) const
{
  const double kAbs = param(params, 0), q = param(params, 1), vc = param(params, 2), vp = param(params, 3),
               cl = param(params, 4);
  const double exchange = q * (y[2] / vc - y[1] / vp);
  dydt[0] = -kAbs * y[0];
  dydt[1] = exchange;
  dydt[2] = kAbs * y[0] - exchange - cl * y[2] / vc;
}

void BloodFuncZere::operator()(const std::valarray<double>& y, double, std::valarray<double>& dydt, void* params) const
{
  // The order differs from the other models: qZere sits at index 2, which shifts vc and vp by one.
  const double kAbs = param(params, 0), q = param(params, 1), qZere = param(params, 2), vc = param(params, 3),
               vp = param(params, 4), vZere = param(params, 5), cl = param(params, 6), elimABS = param(params, 7),
               permCoeff = param(params, 8), degRateConst = param(params, 9);
  const double exchange = q * (y[3] / vc - y[2] / vp);
  // Flow stops when the lung concentration is permCoeff times the central one: with permCoeff 2
  // and central 3, at lung 6.
  const double lung = qZere * (permCoeff * y[3] / vc - y[4] / vZere);
  dydt[0] = -kAbs * y[0];
  dydt[1] = kAbs * (y[0] - y[1]) - elimABS * y[1];
  dydt[2] = exchange - cl * y[2] / vp;
  dydt[3] = kAbs * y[1] - exchange - lung;
  dydt[4] = lung - degRateConst * y[4] / vZere;
}
