#ifndef YB_MODEL_CORE_AGENTTYPE_H
#define YB_MODEL_CORE_AGENTTYPE_H

#include "model/core/edition.h"

// What an agent is, as it answers getAgentType(), one row each in type
// order: the edition column (model/core/edition.h), then the name. Dendritic
// cells answer Mac through the macrophage class, so no agent answers
// DCellZere. The legacy edition has neither dendritic cells nor fibroblasts,
// and numbers its kinds without them.
#define YB_AGENT_TYPES(X) \
  X(BOTH, Mac)            \
  X(SIM, DCellZere)       \
  X(BOTH, Tgam)           \
  X(BOTH, Tcyt)           \
  X(BOTH, Treg)           \
  X(BOTH, Mtb)            \
  X(BOTH, Delivery)       \
  X(SIM, Fibroblast)

#define YB_AGENT_TYPE_ENUMERATOR(edition, Name) YB_ROW_IN(edition, Name, )
enum class AgentType : int
{
  YB_AGENT_TYPES(YB_AGENT_TYPE_ENUMERATOR)
};
#undef YB_AGENT_TYPE_ENUMERATOR

// The number of agent types; arrays indexed by the type have this length.
#define YB_AGENT_TYPE_ONE(edition, Name) YB_ROW_IN(edition, +1)
constexpr int AGENT_TYPE_COUNT = 0 YB_AGENT_TYPES(YB_AGENT_TYPE_ONE);
#undef YB_AGENT_TYPE_ONE

// The agent types' printed names, in type order.
#define YB_AGENT_TYPE_NAME(edition, Name) YB_ROW_IN(edition, #Name, )
#define YB_AGENT_TYPE_NAMES YB_AGENT_TYPES(YB_AGENT_TYPE_NAME)

// The name an agent type is printed with (YB_AGENT_TYPE_NAMES); "" for a
// value outside the list.
inline const char* agentTypeName(AgentType type)
{
  static const char* const NAMES[AGENT_TYPE_COUNT] = {YB_AGENT_TYPE_NAMES};
  const int i = static_cast<int>(type);
  return i >= 0 && i < AGENT_TYPE_COUNT ? NAMES[i] : "";
}

#endif
