// A macrophage and the bacteria around it: whether it has ever met any
// (exposure), and what it does with the extracellular bacteria of its own
// compartment (kill them, or take some up and become infected).

#include "model/agent/mac.h"

#include "model/core/grid2d.h"
#include "model/core/rand.h"
#include "model/engine/stats.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"

#include <algorithm>

namespace
{
// A macrophage or dendritic cell among the compartment's slots that holds
// active bacteria.
bool holdsInfectedMac(const YbGrid& grid, const Pos2D& q)
{
  const int slots = static_cast<int>(grid.getMaxAgents());
  for (int k = 0; k < slots; ++k)
  {
    if (grid.slotHolds(q, k, AgentType::Mac))
    {
      const MtbGroup* g = static_cast<const Mac*>(grid.getAgent(q, k))->getIntMtb();
      if (g && g->getCount(MtbStateDef::MTB_ACTIVE) > 0)
        return true;
    }
  }
  return false;
}

bool holdsExtMtb(const YbGrid& grid, const Pos2D& q)
{
  const MtbGroup* ext = grid.getExtMtb(q);
  return ext->getCount(MtbStateDef::MTB_ACTIVE) > 0 || ext->getCount(MtbStateDef::MTB_DEAD) > 0;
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
  // No wrap here: compartments beyond the edge are not looked at.
  const Pos2D& dim = grid.getRange();
  Pos2D block[GridSpec2D::MOORE_COUNT];
  int n = 0;
  for (int x = std::max(pos.x - 1, 0); x <= std::min(pos.x + 1, dim.x - 1); ++x)
    for (int y = std::max(pos.y - 1, 0); y <= std::min(pos.y + 1, dim.y - 1); ++y)
      block[n++] = Pos2D(x, y);
  // Any one reason is enough and nothing is changed on the way, so the cheap
  // tests (the bacteria groups) go first and the cells are visited last.
  for (int k = 0; k < n; ++k)
    if (holdsExtMtb(grid, block[k]))
    {
      exposedToMtb = true;
      return;
    }
  for (int k = 0; k < n; ++k)
    if (holdsInfectedMac(grid, block[k]))
    {
      exposedToMtb = true;
      return;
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
