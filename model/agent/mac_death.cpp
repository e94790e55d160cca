// How a macrophage dies when others kill it (apoptosis, killing with or
// without release, the caseum) and what it leaves behind; the commit of the
// next state.

#include "model/agent/mac.h"

#include "model/agentbase/stepcontext.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"

#include <cmath>

double Mac::apoptosis(const StepContext& context, YbGrid& grid, bool drugsActive)
{
  nextState = MAC_DEAD;
  if (drugsActive)
  {
    disperseDrugs(grid, true);
    if (!intDelivery.empty())
      disperseDelivery(context);
  }
  if (intMtb->getCount(MtbStateDef::MTB_ACTIVE) > 0 || intMtb->getCount(MtbStateDef::MTB_DEAD) > 0)
    return intMtb->disperse(grid, pos, 0.5);
  return 0.0;
}

double Mac::kill(const StepContext& context, YbGrid& grid, double fraction, bool drugsActive)
{
  const double released = intMtb->disperse(grid, pos, fraction);
  if (drugsActive)
  {
    disperseDrugs(grid, true);
    if (!intDelivery.empty())
      disperseDelivery(context);
  }
  kill();
  return std::trunc(released);
}

double Mac::cleanKill()
{
  const double killed = intMtb->killAll();
  kill();
  return killed;
}

void Mac::updateState()
{
  state = nextState;
  updateHeldParticles();
}
