// The legacy edition's parts of a model's copy: its macrophages are only
// macrophages, and the copy takes the previous step's record.

#include "model/engine/ybsimulation.h"

#include "model/agent/mac.h"
#include "model/engine/agentassign.h"

bool agentassign::macAssignsInPlace(const Mac& to, const Mac& from)
{
  return bothExactly<Mac>(to, from);
}

void agentassign::assignMacInPlace(Mac& to, const Mac& from)
{
  to.assign(from);
}

void YbSimulation::copyEditionParts(const YbSimulation& source)
{
  _statsPrevious = source._statsPrevious;
}
