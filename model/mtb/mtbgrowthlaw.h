#ifndef YB_MODEL_MTB_MTBGROWTHLAW_H
#define YB_MODEL_MTB_MTBGROWTHLAW_H

// The fixed growth law shared by bacteria kept as counts and as agents. Both
// read the parameter set when called and draw nothing.

// Growth of extracellular bacteria, count of them active in the compartment:
// base x f with f = 1 - count / Mtb.growthExtMtbBound (0 when the bound is
// not above count). From Mtb.Numbers.growthRateExtMtbCaseated caseated
// neighbours on the base is divided by their number, and from
// Mtb.Numbers.noGrowthExtMtbCaseated on there is no growth. A zero first
// threshold with no caseated neighbour divides by 1, not by 0.
double extracellularGrowthRate(double base, double count, int caseatedNeighbours);

// Growth inside a macrophage: base, times
// Mtb.Numbers.growthRateFactorPostAdaptiveIntMtb once time has reached
// Recruit.Prob.timeRecEnabled + Mtb.Numbers.growthRateFactorDelayIntMtb
// (compared as reals).
double intracellularGrowthRate(double base, int time);

#endif
