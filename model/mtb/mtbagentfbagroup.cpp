/*
 * Grows a group's active bacteria from the nutrient table: intGrow and extGrow drop the arguments
 * the table does not need and meet in grow, which hands a single bacterium's step to the base
 * group's growActive.
 */
#include "model/mtb/mtbagentfbagroup.h"

#include "model/mtb/mtbagentgroup_grow.h"

MtbAgentFbaGroup::MtbAgentFbaGroup() : MtbAgentGroup() {}

MtbAgentFbaGroup::MtbAgentFbaGroup(int count, int time, MtbTissue& grid, MtbGroupLocation location)
  : MtbAgentGroup(location)
{
  for (int i = 0; i < count; ++i)
    mtb[MtbStateDef::MTB_ACTIVE].push_back(new Mtb(time, Pos2D(-1, -1), MtbStateDef::MTB_ACTIVE, grid));
}

double MtbAgentFbaGroup::getGrowthRate(const Nutrients& n, bool interpolate, double volume) const
{
  const std::vector<Mtb*>& active = mtb[MtbStateDef::MTB_ACTIVE];
  if (active.empty())
    return 0.0;
  double sum = 0.0;
  for (const Mtb* m : active)
    sum += m->getGrowthRate(n, interpolate, volume);
  return sum / static_cast<double>(active.size());
}

void MtbAgentFbaGroup::intGrow(int time, Nutrients& n, bool interpolate, bool, Stats& stats)
{
  grow(time, n, interpolate, stats);
}

void MtbAgentFbaGroup::extGrow(int time, int, Nutrients& n, bool interpolate, bool, Stats& stats)
{
  grow(time, n, interpolate, stats);
}

void MtbAgentFbaGroup::grow(int time, Nutrients& nutrients, bool interpolate, Stats& stats)
{
  // The nutrients are captured by reference, so one bacterium's uptake is seen by the next.
  // growActive shuffles beforehand, so no bacterium keeps a fixed place in the feeding order.
  growActive(stats, [&](Mtb& m, double& starved, int, double s)
             { return m.grow(time, nutrients, interpolate, starved, _location, s); });
}

MtbGroup* MtbAgentFbaGroup::clone() const
{
  return new MtbAgentFbaGroup(*this);
}
