// The simulator's parts of a model's copy: its macrophage lists take in
// dendritic cells, and the copy gets a clone of the lymphatics.

#include "model/engine/ybsimulation.h"

#include "model/agent/dcellzere.h"
#include "model/agent/lymphaticszere.h"
#include "model/engine/agentassign.h"

#include <memory>

bool agentassign::macAssignsInPlace(const Mac& to, const Mac& from)
{
  return bothExactly<Mac>(to, from) || bothExactly<DCellZere>(to, from);
}

void agentassign::assignMacInPlace(Mac& to, const Mac& from)
{
  if (typeid(to) == typeid(DCellZere))
    static_cast<DCellZere&>(to).assign(static_cast<const DCellZere&>(from));
  else
    to.assign(from);
}

void YbSimulation::copyEditionParts(const YbSimulation& source)
{
  // The queued cells' drug states must point at this model's records, so the
  // queue is cloned once the grid holds them.
  std::unique_ptr<LymphaticsZere> lymphatics(source._pLymphatics ? source._pLymphatics->clone(&getCurrentGrid())
                                                                 : nullptr);
  delete _pLymphatics;
  _pLymphatics = lymphatics.release();
}
