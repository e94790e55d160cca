#ifndef YB_MODEL_ENGINE_GRIDSTATSRULES_H
#define YB_MODEL_ENGINE_GRIDSTATSRULES_H

#include "model/agent/agent.h"
#include "model/params/zereparam.h"

// What both editions' grid walks of the statistics ask of an agent and of
// the time step (model/engine/ybsimulation_stats.cpp and the editions' own
// walks beside it).
namespace gridstatsrules
{
inline bool isMonocyte(const Agent& agent)
{
  return agent.getAgentType() == AgentType::Mac;
}

inline bool isTcell(const Agent& agent)
{
  const AgentType t = agent.getAgentType();
  return t == AgentType::Tgam || t == AgentType::Tcyt || t == AgentType::Treg;
}

// The exposure windows restart every interval, counted from the start of
// dosing: whether this step starts one, and whether it ends one.
inline void exposureWindow(int time, bool drugExposure, bool& starts, bool& ends)
{
  const int interval = _PARAM(Drugs_drugConcentrationStatInterval);
  const int dosageStart = _PARAM(Drugs_dosageStartTime);
  starts = drugExposure && interval > 0 && (time - dosageStart) % interval == 0;
  ends = drugExposure && interval > 0 && (time + 1 - dosageStart) % interval == 0;
}
}  // namespace gridstatsrules

#endif
