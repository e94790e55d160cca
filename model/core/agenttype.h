#ifndef YB_MODEL_CORE_AGENTTYPE_H
#define YB_MODEL_CORE_AGENTTYPE_H

#include "model/core/edition.h"

// What an agent is, as it answers getAgentType(). Dendritic cells answer Mac
// through the macrophage class, so no agent answers DCellZere. The legacy
// edition has neither dendritic cells nor fibroblasts, and numbers its kinds
// without them.
enum class AgentType : int
{
#if YB_LEGACY
  Mac = 0,
  Tgam = 1,
  Tcyt = 2,
  Treg = 3,
  Mtb = 4,
  Delivery = 5
#else
  Mac = 0,
  DCellZere = 1,
  Tgam = 2,
  Tcyt = 3,
  Treg = 4,
  Mtb = 5,
  Delivery = 6,
  Fibroblast = 7
#endif
};

// The number of agent types; arrays indexed by the type have this length.
constexpr int AGENT_TYPE_COUNT = static_cast<int>(AgentType::Delivery) + (LEGACY_EDITION ? 1 : 2);

// The agent types' printed names, in type order.
#if YB_LEGACY
#define YB_AGENT_TYPE_NAMES "Mac", "Tgam", "Tcyt", "Treg", "Mtb", "Delivery"
#else
#define YB_AGENT_TYPE_NAMES "Mac", "DCellZere", "Tgam", "Tcyt", "Treg", "Mtb", "Delivery", "Fibroblast"
#endif

// The name an agent type is printed with (YB_AGENT_TYPE_NAMES); "" for a
// value outside the list.
inline const char* agentTypeName(AgentType type)
{
  static const char* const NAMES[AGENT_TYPE_COUNT] = {YB_AGENT_TYPE_NAMES};
  const int i = static_cast<int>(type);
  return i >= 0 && i < AGENT_TYPE_COUNT ? NAMES[i] : "";
}

#endif
