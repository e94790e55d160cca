#ifndef YB_MODEL_AGENT_MAC_H
#define YB_MODEL_AGENT_MAC_H

#include "model/agent/agent.h"

#include <cstdint>
#include <stdexcept>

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

  // Dies by apoptosis, releasing part of its bacteria; the number released.
  virtual double apoptosis(YbSimulation&, YbGrid&, bool)
  {
    throw std::runtime_error("Mac::apoptosis: not available in this build");
  }
  // Kills every bacterium inside, then dies; the number killed.
  virtual double cleanKill() { throw std::runtime_error("Mac::cleanKill: not available in this build"); }

  // Signalling switches and counters that T cells read and set.
  State getNextState() const { return nextState; }
  bool getExposedToMtb() const { return exposedToMtb; }
  bool getNFkB() const { return NFkB; }
  bool getStat1() const { return stat1; }
  void setStat1(bool on) { stat1 = on; }
  bool getStat3() const { return stat3; }
  int getStat1Counter() const { return stat1Counter; }
  void setStat1Counter(int n) { stat1Counter = n; }
  int getStat1Time() const { return stat1Time; }
  void setStat1Time(int t) { stat1Time = t; }
  int getIntMtbTime() const { return intMtbTime; }
  void setIntMtbTime(int n) { intMtbTime = n; }

  bool isBig() const override { return true; }
  bool NFkBCapable() const override { return true; }
  AgentType getAgentType() const override { return AgentType::Mac; }

protected:
  using Agent::Agent;

  State state = MAC_DEAD;
  State nextState = MAC_DEAD;
  bool NFkB = false;
  bool stat1 = false;
  bool stat3 = false;
  int stat1Counter = 0;
  int stat1Time = -1;
  bool exposedToMtb = false;
  int intMtbTime = 0;
};

#endif
