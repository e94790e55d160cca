// The legacy edition has no TGF-beta: no cell binds or secretes it, and it
// lowers, holds back or down-regulates nothing.

#include "model/agentbase/agent.h"
#include "model/agent/tcell.h"
#include "model/agent/tcyt.h"
#include "model/agent/treg.h"

double Agent::tgfbLimitedLevel(double level, TgfbrDynamicsMethod) const
{
  return level;
}

bool Tcell::tgfbAllowsDivision(TgfbrDynamicsMethod)
{
  return true;
}

void Tcell::takeUpTGFB(YbGrid&, const StepSwitches&, double) {}

void Tcyt::tgfbDownRegulation(const StepContext&, int) {}

void Treg::secreteTGFB(YbGrid&, const StepSwitches&, double) {}
