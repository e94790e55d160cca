// A macrophage and the bacteria around it: whether it has ever met any
// (exposure), and what it does with the extracellular bacteria of its own
// compartment (kill them, or take some up and become infected).

#include "model/agent/mac.h"

#include "model/core/rand.h"
#include "model/engine/stats.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"

namespace
{
// A macrophage or dendritic cell among the compartment's slots that holds
// active bacteria.
bool holdsInfectedMac(const YbGrid& grid, const Pos2D& q)
{
  const int slots = static_cast<int>(grid.getMaxAgents());
  for (int k = 0; k < slots; ++k)
  {
    const Agent* a = grid.getAgent(q, k);
    if (a && a->getAgentType() == AgentType::Mac)
    {
      const MtbGroup* g = static_cast<const Mac*>(a)->getIntMtb();
      if (g && g->getCount(MtbStateDef::MTB_ACTIVE) > 0)
        return true;
    }
  }
  return false;
}
}  // namespace

void Mac::checkExposedToMtb(YbGrid& grid)
{
  if (exposedToMtb)
    return;
  if (intMtb->getCount(MtbStateDef::MTB_ACTIVE) > 0)
  {
    exposedToMtb = true;
    return;
  }
  const Pos2D& dim = grid.getRange();
  for (int x = pos.x - 1; x <= pos.x + 1; ++x)
  {
    for (int y = pos.y - 1; y <= pos.y + 1; ++y)
    {
      // No wrap here: compartments beyond the edge are not looked at.
      if (x < 0 || y < 0 || x >= dim.x || y >= dim.y)
        continue;
      const Pos2D q(x, y);
      const MtbGroup* ext = grid.getExtMtb(q);
      if (ext->getCount(MtbStateDef::MTB_ACTIVE) > 0 || ext->getCount(MtbStateDef::MTB_DEAD) > 0 ||
          holdsInfectedMac(grid, q))
      {
        exposedToMtb = true;
        return;
      }
    }
  }
}

void Mac::checkBacterialKilling(int time, YbGrid& grid, double probability, Stats& stats,
                                bool useInterpolationLookup, bool randomizeGrowthRate)
{
  MtbGroup* ext = grid.getExtMtb(pos);
  if (ext->getCount(MtbStateDef::MTB_ACTIVE) == 0)
    return;
  const double n = ZereParam::getInstance()->Core_Mac_nrExtMtbUptakeRest;
  if (n >= ext->getBiomassCount())
  {
    // Few enough to kill them all, without a draw.
    stats.incTotUptakeKillRest(ext->killAll());
    nextState = state;
    return;
  }
  if (probability > g_Rand.getReal())
  {
    stats.incTotUptakeKillRest(ext->kill(n));
    nextState = state;
    return;
  }
  intMtb->uptake(ext, n);
  intMtb->intGrow(time, nutrients, useInterpolationLookup, randomizeGrowthRate, stats);
  nextState = MAC_INFECTED;
  incTotalMonocyteStat(stats, MAC_INFECTED);
}
