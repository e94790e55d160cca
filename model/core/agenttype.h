#ifndef YB_MODEL_CORE_AGENTTYPE_H
#define YB_MODEL_CORE_AGENTTYPE_H

// What an agent is, as it answers getAgentType(). Dendritic cells answer Mac
// through the macrophage class, so no agent answers DCellZere.
enum class AgentType : int
{
  Mac = 0,
  DCellZere = 1,
  Tgam = 2,
  Tcyt = 3,
  Treg = 4,
  Mtb = 5,
  Delivery = 6,
  Fibroblast = 7
};

// The name an agent type is printed with: "Mac", "DCellZere", "Tgam", "Tcyt",
// "Treg", "Mtb", "Delivery", "Fibroblast"; "" for a value outside the list.
inline const char* agentTypeName(AgentType type)
{
  static const char* const NAMES[] = {"Mac", "DCellZere", "Tgam", "Tcyt", "Treg", "Mtb", "Delivery", "Fibroblast"};
  const int i = static_cast<int>(type);
  return i >= 0 && i < 8 ? NAMES[i] : "";
}

#endif
