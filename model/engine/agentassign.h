#ifndef YB_MODEL_ENGINE_AGENTASSIGN_H
#define YB_MODEL_ENGINE_AGENTASSIGN_H

#include <typeinfo>

class Mac;

// How a model's copy reuses the agents the target model already has: an
// agent is assigned into the target's agent at the same place of the same
// list, rather than cloned, when both are exactly of one class that can be
// assigned so.
namespace agentassign
{
template <class Exact, class T>
bool bothExactly(const T& to, const T& from)
{
  return typeid(to) == typeid(Exact) && typeid(from) == typeid(Exact);
}

// The macrophages' rule, which is each edition's (the simulator's takes in
// its dendritic cells, a kind of macrophage, too).
bool macAssignsInPlace(const Mac& to, const Mac& from);
void assignMacInPlace(Mac& to, const Mac& from);
}  // namespace agentassign

#endif
