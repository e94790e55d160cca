// The legacy edition has no TGF-beta: a macrophage neither binds nor
// secretes it, and it changes no killing.

#include "model/agent/mac.h"

void Mac::secreteTGFB(YbGrid&, const StepSwitches&, double) {}

double Mac::restingKillFactor() const
{
  return 1.0;
}

void Mac::checkInactiveTGFBSecretionReduction(YbGrid&, int, TgfbrDynamicsMethod) {}
