// The simulator's TGF-beta in a macrophage: bound from the compartment,
// secreted inactive, halved near IFN-gamma T cells, and lowering the killing
// of extracellular bacteria by a resting cell.

#include "model/agent/mac.h"

#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

#include <algorithm>

void Mac::secreteTGFB(YbGrid& grid, const StepSwitches& sw, double dt)
{
  if (sw.tgfbrDynamics == TGFB_NONE)
    return;
  const Params& p = *ZereParam::getInstance();
  bindTGFB(grid, p.Core_Mac_tgfbBindingRate, dt);
  if (!sw.tgfbDepletion)
  {
    const double factor = reducedTGFBSecretionEndTimestep != -1 ? 0.5 : 1.0;
    grid.incTGFBInactive(pos, p.Core_Mac_dTGFBInactive * dt * factor);
  }
}

double Mac::restingKillFactor() const
{
  const Params& p = *ZereParam::getInstance();
  // Bound TGF-beta lowers the killing probability down to half, never further.
  return std::max(0.5, (p.Core_Mac_TGFBmax - cumulativeBoundTGFB) / p.Core_Mac_TGFBmax);
}

void Mac::checkInactiveTGFBSecretionReduction(YbGrid& grid, int time, TgfbrDynamicsMethod tgfbrDynamics)
{
  if (tgfbrDynamics == TGFB_NONE)
    return;
  if (reducedTGFBSecretionEndTimestep != -1)
  {
    if (reducedTGFBSecretionEndTimestep <= time)
      reducedTGFBSecretionEndTimestep = -1;
    return;
  }

  const Pos2D& dim = grid.getRange();
  const int slots = static_cast<int>(grid.getMaxAgents());
  for (int x = pos.x - 1; x <= pos.x + 1; ++x)
  {
    for (int y = pos.y - 1; y <= pos.y + 1; ++y)
    {
      // Compartments beyond the edge are not neighbours here.
      if (x < 0 || y < 0 || x >= dim.x || y >= dim.y)
        continue;
      const Pos2D q(x, y);
      for (int k = 0; k < slots; ++k)
      {
        if (grid.slotHolds(q, k, AgentType::Tgam))
        {
          reducedTGFBSecretionEndTimestep = time + ZereParam::getInstance()->Core_tgfbSecretionReductionInterval;
          return;
        }
      }
    }
  }
}
