#ifndef YB_TESTS_SUPPORT_MODELSWITCHESFOR_H
#define YB_TESTS_SUPPORT_MODELSWITCHESFOR_H

#include "model/agentbase/modelswitches.h"

// A run's switches with everything off but the kind of bacteria groups:
// what the tests that build models vary.
inline ModelSwitches bacteriaSwitches(bool mtbAsAgents, bool useFba)
{
  ModelSwitches sw;
  sw.mtbAsAgents = mtbAsAgents;
  sw.useFba = useFba;
  return sw;
}

#endif
