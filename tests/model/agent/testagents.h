#ifndef YB_TESTS_MODEL_AGENT_TESTAGENTS_H
#define YB_TESTS_MODEL_AGENT_TESTAGENTS_H

// Small concrete agents for the tests of the agent base and of the grid's
// agent operations. Each answers a chosen agent type and has a live and a
// dead state; its members are opened up so tests can set and read them.

#include "model/agent/mac.h"
#include "model/agentbase/agent.h"
#include "model/mtb/mtbnumbergroup.h"

namespace testagents
{
enum State
{
  LIVE = 0,
  DEAD = 1
};

// Shared behaviour of the test agents.
template <class Base>
class Probe : public Base
{
public:
  using Base::Base;

  void move(YbGrid&, int) override {}
  void secrete(YbGrid&, const StepSwitches&, double) override {}
  void computeNextState(const StepContext&) override {}
  void updateState() override { state = nextState; }
  void updateStatistics(Stats&) const override {}
  using Agent::solveDegradation;
  void solveDegradation(YbGrid&, double, bool, bool) override {}
  bool runsOwnSources() const override { return false; }
  using Base::kill;
  void kill() override
  {
    ++killCalls;
    if (killable)
      state = nextState = DEAD;
  }
  void deactivate(int, Stats&) override {}
  bool isDead() const override { return state == DEAD; }
  bool isDeadNext() override { return nextState == DEAD; }
  void print() const override {}
  int getState() const override { return state; }

  int state = LIVE;
  int nextState = LIVE;
  int killCalls = 0;
  bool killable = true;  // a delivery particle stays as it is

  // Members of the base opened up for the tests.
  using Agent::A20;
  using Agent::c1rChem;
  using Agent::c1rrChemTNF;
  using Agent::c1rTNF;
  using Agent::cumulativeBoundTGFB;
  using Agent::deactivationTime;
  using Agent::exitedZere;
  using Agent::id;
  using Agent::ifx3sTNF;
  using Agent::IKKn;
  using Agent::kISynth;
  using Agent::kmRNA;
  using Agent::kSynth;
  using Agent::kTACE;
  using Agent::meanIL10R;
  using Agent::NFkB_IkB;
  using Agent::surfBoundIL10R;
  using Agent::surfBoundTNFR1;
  using Agent::surfIL10R;
  using Agent::surfTNFR1;
  using Agent::surfTNFR2;
  using Agent::vIL10R;
  using Agent::vTNFR1;
  using Agent::vTNFR2;
};

// Any kind of agent; made without draws unless the full constructor is asked for.
class TestAgent : public Probe<Agent>
{
public:
  TestAgent(AgentType type, const Pos2D& p, bool big = false) : _type(type), _big(big)
  {
    setPosition(p);
    killable = type != AgentType::Delivery;
  }
  // The full construction (draws receptor numbers).
  TestAgent(int birthTime, int deathTime, const Pos2D& p, double meanTNFR1, double rangeTNFR1, double meanTNFR2,
            double rangeTNFR2, double kSynth_, double kTACE_, double meanIL10R_, double rangeIL10R)
    : Probe<Agent>(birthTime, deathTime, p, meanTNFR1, rangeTNFR1, meanTNFR2, rangeTNFR2, kSynth_, kTACE_, meanIL10R_,
                   rangeIL10R),
      _type(AgentType::Tgam),
      _big(false)
  {
  }
  TestAgent() : _type(AgentType::Tgam), _big(false) {}

  bool isBig() const override { return _big; }
  AgentType getAgentType() const override { return _type; }
  Agent* clone() const override { return new TestAgent(*this); }

private:
  AgentType _type;
  bool _big;
};

inline TestAgent* tcell(const Pos2D& p)
{
  return new TestAgent(AgentType::Tgam, p);
}
#if !YB_LEGACY
inline TestAgent* fibroblast(const Pos2D& p)
{
  return new TestAgent(AgentType::Fibroblast, p, true);
}
#endif
inline TestAgent* particle(const Pos2D& p)
{
  return new TestAgent(AgentType::Delivery, p);
}
inline TestAgent* bacterium(const Pos2D& p)
{
  return new TestAgent(AgentType::Mtb, p);
}

// A macrophage (or dendritic cell: same type, same class) that releases a
// set number of bacteria when caseum kills it.
class TestMac : public Probe<Mac>
{
public:
  explicit TestMac(const Pos2D& p, double released = 0.0) : _released(released) { setPosition(p); }

  using Probe<Mac>::kill;
  double kill(const StepContext&, YbGrid&, double fraction, bool disperse) override
  {
    lastFraction = fraction;
    lastDisperse = disperse;
    ++macKillCalls;
    kill();
    return _released;
  }
  Agent* clone() const override { return new TestMac(*this); }

  double lastFraction = -1.0;
  bool lastDisperse = false;
  int macKillCalls = 0;

private:
  double _released;
};

// An extracellular group with given active and dead counts.
class CountGroup : public MtbNumberGroup
{
public:
  CountGroup(double active, double dead)
  {
    mtb[0] = active;
    mtb[1] = dead;
  }
};
}  // namespace testagents

#endif
