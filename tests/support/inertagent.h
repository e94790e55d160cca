#ifndef YB_TESTS_SUPPORT_INERTAGENT_H
#define YB_TESTS_SUPPORT_INERTAGENT_H

#include "model/agentbase/agent.h"

// An agent whose every step does nothing and that is never dead: what tests
// and benchmarks need to reach the base class's own code. Subclasses name
// their type and copy themselves.
class InertAgent : public Agent
{
public:
  using Agent::solveDegradation;

  void move(YbGrid&, int) override {}
  void secrete(YbGrid&, const StepSwitches&, double) override {}
  void computeNextState(const StepContext&) override {}
  void updateState() override {}
  void updateStatistics(Stats&) const override {}
  void solveDegradation(YbGrid&, double, bool, bool) override {}
  void kill() override {}
  void deactivate(int, Stats&) override {}
  bool isDead() const override { return false; }
  bool isDeadNext() override { return false; }
  void print() const override {}
  int getState() const override { return 0; }
};

#endif
