// Growth and killing in caseum of bacteria kept as counts.
#include "model/mtb/mtbnumbergroup.h"

#include "model/core/rand.h"
#include "model/mtb/mtbgrowthlaw.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <cmath>

void MtbNumberGroup::intGrow(int time, Nutrients&, bool, bool, Stats& stats)
{
  growBy(intracellularGrowthRate(growthRate, time), stats);
}

void MtbNumberGroup::extGrow(int, int caseatedNeighbours, Nutrients&, bool, bool, Stats& stats)
{
  growBy(extracellularGrowthRate(growthRate, getCount(MtbStateDef::MTB_ACTIVE), caseatedNeighbours), stats);
}

// The rate r is applied to the active count as a fraction, and a loss goes through kill. The
// one-bacterium cutoff also hits growing groups: 0.5 active with r = 0.5 reaches 0.75 and is still
// killed whole.
void MtbNumberGroup::growBy(double r, Stats& stats)
{
  const double n0 = getCount(MtbStateDef::MTB_ACTIVE);
  const double delta = r * n0;
  double killed = 0.0;
  if (delta > 0.0)
    mtb[MtbStateDef::MTB_ACTIVE] = n0 + delta;
  else if (delta < 0.0)
    killed = kill(std::fabs(delta));
  // A group left with less than one bacterium loses it.
  if (getCount(MtbStateDef::MTB_ACTIVE) < 1.0)
    killed += killAll();
  stats.incTotStarveKill(killed);
  // Net change after the cutoff, so growth is not recorded for a group that was then lost.
  const double gained = getCount(MtbStateDef::MTB_ACTIVE) - n0;
  if (gained > 0.0)
    stats.incFixedMtbCEQ(gained);
}

double MtbNumberGroup::caseatedKilling()
{
  const double active = getCount(MtbStateDef::MTB_ACTIVE);
  const double p = active / _PARAM(Mtb_growthExtMtbBound);
  // Drawn on every call, even for an empty group.
  const double u = g_Rand.getReal();
  // p both gates and scales the loss: 50 active with a bound of 200 give p = 0.25, and a draw up
  // to 0.25 kills the rate times 12.5.
  if (p >= u)
    return kill(_PARAM(Mtb_Numbers_deathRateExtMtbCaseated) * active * p);
  return 0.0;
}
