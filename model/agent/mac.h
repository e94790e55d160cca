#ifndef YB_MODEL_AGENT_MAC_H
#define YB_MODEL_AGENT_MAC_H

#include "model/agent/agent.h"

#include <cstdint>

// The macrophage (dendritic cells derive from it), as far as the grid and
// the agent base deal with it: its states and its death with release of its
// bacteria. Everything else of the cell belongs to the macrophage class's
// own behaviour.
class Mac : public Agent
{
public:
  enum State : std::int32_t
  {
    MAC_RESTING = 0,
    MAC_INFECTED = 1,
    MAC_CINFECTED = 2,  // chronically infected
    MAC_ACTIVE = 3,
    MAC_M0 = 4,
    MAC_M1 = 5,
    MAC_M2 = 6,
    MAC_M1M2 = 7,
    MAC_DEAD = 8
  };

  using Agent::kill;
  // Releases the given fraction of the macrophage's bacteria into its
  // compartment (with disperse also its drugs and delivery particles), then
  // kill(). Returns the number of bacteria released, as a whole number.
  virtual double kill(YbSimulation& sim, YbGrid& grid, double fraction, bool disperse) = 0;

  bool isBig() const override { return true; }
  bool NFkBCapable() const override { return true; }
  AgentType getAgentType() const override { return AgentType::Mac; }

protected:
  using Agent::Agent;
};

#endif
