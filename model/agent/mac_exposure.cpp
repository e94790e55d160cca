// A macrophage and the bacteria around it: whether it has ever met any
// (exposure), and what it does with the extracellular bacteria of its own
// compartment (kill them, or take some up and become infected).

#include "model/agent/mac.h"

#include "model/core/grid2d.h"
#include "model/core/prefetch.h"
#include "model/core/rand.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <algorithm>

namespace
{
bool holdsExtMtb(const MtbGroup& ext)
{
  return ext.getCount(MtbStateDef::MTB_ACTIVE) > 0 || ext.getCount(MtbStateDef::MTB_DEAD) > 0;
}

bool holdsActiveMtb(const Mac& mac)
{
  const MtbGroup* g = mac.getIntMtb();
  return g && g->getCount(MtbStateDef::MTB_ACTIVE) > 0;
}

// The bytes of a group that getCount reads (a number group's counts follow
// the group's own members).
constexpr std::size_t GROUP_HEAD = 32;

// Up to two cells per compartment; more only with drug delivery's bigger
// slot count, and then the block is walked once more without fetching.
constexpr int MAX_MACS = GridSpec2D::MOORE_COUNT * 2;

// The compartments of p's block that lie on the grid (no wrap).
int blockOnGrid(const Pos2D& p, const Pos2D& dim, Pos2D* block)
{
  int n = 0;
  for (int x = std::max(p.x - 1, 0); x <= std::min(p.x + 1, dim.x - 1); ++x)
    for (int y = std::max(p.y - 1, 0); y <= std::min(p.y + 1, dim.y - 1); ++y)
      block[n++] = Pos2D(x, y);
  return n;
}

bool anyInfectedMac(const YbGrid& grid, const Pos2D* block, int n)
{
  const int slots = static_cast<int>(grid.getMaxAgents());
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < slots; ++k)
      if (grid.slotHolds(block[i], k, AgentType::Mac) &&
          holdsActiveMtb(*static_cast<const Mac*>(grid.getAgent(block[i], k))))
        return true;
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
  // Compartments beyond the edge are not looked at. Any one reason is enough
  // and nothing changes on the way, so the order of the tests is free: the
  // block's bacteria groups and macrophages (or dendritic cells), each a
  // likely cache miss, are fetched together before any is tested.
  Pos2D block[GridSpec2D::MOORE_COUNT];
  const int n = blockOnGrid(pos, grid.getRange(), block);
  const int slots = static_cast<int>(grid.getMaxAgents());
  const MtbGroup* ext[GridSpec2D::MOORE_COUNT];
  const Mac* macs[MAX_MACS];
  int nMacs = 0;
  bool overflow = false;
  for (int i = 0; i < n; ++i)
  {
    ext[i] = grid.getExtMtb(block[i]);
    prefetchBytes(ext[i], GROUP_HEAD);
    for (int k = 0; k < slots && !overflow; ++k)
      if (grid.slotHolds(block[i], k, AgentType::Mac))
      {
        overflow = nMacs == MAX_MACS;
        if (overflow)
          break;
        macs[nMacs] = static_cast<const Mac*>(grid.getAgent(block[i], k));
        prefetchBytes(&macs[nMacs++]->intMtb, sizeof(MtbGroup*));
      }
  }
  for (int i = 0; i < n && !exposedToMtb; ++i)
    exposedToMtb = holdsExtMtb(*ext[i]);
  if (exposedToMtb)
    return;
  if (overflow)
  {
    exposedToMtb = anyInfectedMac(grid, block, n);
    return;
  }
  for (int k = 0; k < nMacs; ++k)
    if (macs[k]->intMtb)
      prefetchBytes(macs[k]->intMtb, GROUP_HEAD);
  for (int k = 0; k < nMacs && !exposedToMtb; ++k)
    exposedToMtb = holdsActiveMtb(*macs[k]);
}

void Mac::checkBacterialKilling(int time, YbGrid& grid, double probability, Stats& stats, bool useInterpolationLookup,
                                bool randomizeGrowthRate)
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
