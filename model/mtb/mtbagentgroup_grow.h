#ifndef YB_MODEL_MTB_MTBAGENTGROUP_GROW_H
#define YB_MODEL_MTB_MTBAGENTGROUP_GROW_H

// The growth step shared by the agent groups (for their sources only).
#include "model/mtb/mtb.h"
#include "model/mtb/mtbagentgroup.h"
#include "model/stats/stats.h"

template <class GrowOne>
void MtbAgentGroup::growActive(Stats& stats, GrowOne growOne)
{
  std::vector<Mtb*>& active = mtb[MtbStateDef::MTB_ACTIVE];
  shuffle(active);
  const double s = lesionScaling(stats);
  double starved = 0.0;
  // Daughters go behind the n bacteria being visited and are moved down
  // over the gap the dead left, once, at the end.
  const std::size_t n = active.size();
  std::size_t kept = 0;
  std::size_t i = 0;
  try
  {
    for (; i < n; ++i)
    {
      Mtb* m = active[i];
      Mtb* d = growOne(*m, starved, static_cast<int>(n - (i - kept)), s);
      if (m->isDead())
        markDead(m);
      else
        active[kept++] = m;
      if (d)
        active.push_back(d);
    }
  }
  catch (...)
  {
    active.erase(active.begin() + static_cast<std::ptrdiff_t>(kept), active.begin() + static_cast<std::ptrdiff_t>(i));
    throw;
  }
  const std::size_t born = active.size() - n;
  active.erase(active.begin() + static_cast<std::ptrdiff_t>(kept), active.begin() + static_cast<std::ptrdiff_t>(n));
  stats.incTotStarveKill(starved);
  stats.incFixedMtbCEQ(static_cast<double>(born));
}

#endif
