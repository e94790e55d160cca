#ifndef YB_MODEL_AGENT_CASEUMPARTITION_H
#define YB_MODEL_AGENT_CASEUMPARTITION_H

class YbGrid;

// The legacy edition's split of each drug of a compartment between its free
// pool, the pool bound to caseum and the compartment's macrophage. Both walk
// the compartments x outer, y inner, and in each the grid's drugs in list
// order (drug i is entry i of the macrophage's drug list, range-checked),
// reading and writing each drug's current grid. The caseation degree is
// f = min(1, nKillings / Core.nrKillingsCaseation). A free concentration
// that changes moves both sweep copies by exactly the same amount. Both
// check that the compartment keeps its drug amount (within 1e-20, NaN
// failing) and otherwise throw "Difference between new and old total
// antibiotics is > 1e-20 - caseum binding"; the compartments done before
// keep their new values.

// The equilibrium of the three pools that the step sets: the unbound share
// l = 1 / (1 - f + f / caseumUnboundFraction) (1 below one killing), the
// macrophage's share cellUptake Vm / Vc. All bound when l is 0.
void partitionAntibioticsSteadyState(YbGrid& grid);

// One step of dt (in the rate constants' unit) of binding to caseum at
// caseumBindingRateConst f Ceq and unbinding at caseumUnbindingRateConst B,
// after the free drug and the macrophage's share have come to equilibrium.
void partitionAntibioticsDynamic(YbGrid& grid, double dt);

#endif
