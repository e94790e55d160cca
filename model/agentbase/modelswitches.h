#ifndef YB_MODEL_AGENTBASE_MODELSWITCHES_H
#define YB_MODEL_AGENTBASE_MODELSWITCHES_H

#include "model/agentbase/tgfbrdynamicsmethod.h"
#include "model/core/edition.h"
#include "model/core/ode/odebase.h"

// The run's switches and settings as one value: which submodels run, the
// ODE method, the depletion steps, the sub-step counts and the latches of
// the run (T-cell recruitment and, not in the legacy edition, fibroblast
// proliferation begun). One row each in modelswitches.def, which also gives
// the saved-state order; a copy of the model takes them by one assignment.
struct ModelSwitches
{
#define YB_SWITCH(edition, type, name, initial, Accessor) YB_ROW_IN(edition, type name = initial;)
#define YB_BUILD_SWITCH(edition, type, name, initial, Accessor) YB_ROW_IN(edition, type name = initial;)
#include "model/agentbase/modelswitches.def"
#undef YB_BUILD_SWITCH
#undef YB_SWITCH
};

#endif
