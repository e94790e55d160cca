/*
 * Computes the rates of change of a drug's free concentration y[0], two bound forms y[1] and y[2],
 * and the intracellular amount y[3].
 */
#include "model/drugs/gridantibioticpartitioningfunc.h"

namespace
{
constexpr double VC = 8e-12;     // compartment volume, L
constexpr double VM = 4.85e-12;  // macrophage volume, L
}  // namespace

void GridAntibioticPartitioningFunc::operator()(const std::valarray<double>& y, double, std::valarray<double>& dydt,
                                                void* params) const
{
  // params must point to seven double pointers in exactly this order.
  double* const* p = static_cast<double* const*>(params);
  const double caseumLevel = *p[0];
  const double kfc = *p[1];
  const double krc = *p[2];
  const double kfe = *p[3];
  const double kre = *p[4];
  const double kin = *p[5];
  const double kout = *p[6];

  // y[3] is an amount, so it is divided by VC here; dydt[0] + dydt[1] + dydt[2] + dydt[3] / VC is
  // zero, which keeps the drug's total constant.
  dydt[0] = krc * y[1] + kre * y[2] + kout * y[3] / VC - (kfc * caseumLevel + kfe + kin * VM / VC) * y[0];
  dydt[1] = kfc * y[0] * caseumLevel - krc * y[1];
  dydt[2] = kfe * y[0] - kre * y[2];
  dydt[3] = kin * y[0] * VM - kout * y[3];
}
