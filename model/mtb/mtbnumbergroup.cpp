/*
 * Moves, spreads, kills and decays bacteria held as an active and a dead count. The composite
 * operations first work out which share of the active bacteria leaves, then move the counts, then
 * pass that share to the reserve hooks, which are empty here and overridden where a group has a
 * reserve. Transfers and kills may handle a different number than asked for, so callers of kill
 * need its return value.
 */
#include "model/mtb/mtbnumbergroup.h"

#include "model/core/grid2d.h"
#include "model/core/rand.h"
#include "model/mtb/mtbtissue.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <stdexcept>

MtbNumberGroup::MtbNumberGroup() : MtbGroup(MTB_NUMBERS, MTB_EXTRACELLULAR), mtb{0.0, 0.0}, growthRate(0.0) {}

MtbNumberGroup::MtbNumberGroup(int count, bool randomize, double min, double max, double rate,
                               MtbGroupLocation location)
  : MtbGroup(MTB_NUMBERS, location),
    mtb{static_cast<double>(count), 0.0},
    growthRate(randomize ? g_Rand.getReal(min, max) : rate)
{
}

double MtbNumberGroup::getGrowthRate(const Nutrients&, bool, double) const
{
  return growthRate;
}

void MtbNumberGroup::uptake(MtbGroup* source, double n)
{
  // Read before transferFrom lowers it: taking 2 of 10 is a share of 0.2, not 2 / 8.
  const double r = source->getCount(MtbStateDef::MTB_ACTIVE);
  transferFrom(MtbStateDef::MTB_ACTIVE, source, n);
  transferReserveFrom(source, n / r);
}

double MtbNumberGroup::disperse(MtbTissue& grid, Pos2D pos, double fraction)
{
  // Active bacteria go first, because a pass that spreads cells ends by clearing the reserve they
  // have to carry along. Only their kept part is returned.
  const double rest = disperse(MtbStateDef::MTB_ACTIVE, grid, pos, fraction);
  disperse(MtbStateDef::MTB_DEAD, grid, pos, fraction);
  return rest;
}

double MtbNumberGroup::disperse(State s, MtbTissue& grid, Pos2D pos, double fraction)
{
  const double n = getCount(s);
  if (n == 0.0)
    return 0.0;
  if (fraction == 0.0)
  {
    mtb[s] = 0.0;
    return n;
  }
  const double dispersed = fraction * n;
  // The kept part does not stay in the group; it is returned for the caller to place. For 20
  // bacteria and fraction 0.25, 15 are kept and 5 go out as 1 to each of 5 cells; for 2 bacteria,
  // a single cell gets 0.5.
  const double kept = (1.0 - fraction) * n;
  // floor(dispersed) in [1, 9], compared as a real so that no count overflows the int.
  const int k = !(dispersed >= 1.0) ? 1
                                    : (dispersed >= GridSpec2D::MOORE_COUNT_DBL ? GridSpec2D::MOORE_COUNT
                                                                                : static_cast<int>(dispersed));
  const double share = dispersed / k;

  int cells[GridSpec2D::MOORE_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  if (k < GridSpec2D::MOORE_COUNT)
  {
    // The whole list is shuffled even when k is 1, so the number of draws does not depend on k.
    for (int i = 1; i < GridSpec2D::MOORE_COUNT; ++i)
      std::swap(cells[i], cells[g_Rand.getInt(0, i)]);
  }
  const Pos2D dim = grid.getRange();
  for (int c = 0; c < k; ++c)
  {
    // Cell 5 is offset (0, 1) and cell 4 is pos itself. Adding dim before the remainder wraps -1
    // round to the opposite edge.
    const Pos2D q((pos.x + cells[c] / 3 - 1 + dim.x) % dim.x, (pos.y + cells[c] % 3 - 1 + dim.y) % dim.y);
    MtbGroup* dest = grid.getExtMtb(q);
    // Read anew for each cell, since the count shrinks. With 20 active and share 1 the fractions
    // are 1/20, 1/19 and so on, which gives each cell an equal part of the reserve.
    const double before = getCount(s);
    transferTo(s, dest, share);
    if (s == MtbStateDef::MTB_ACTIVE)
      transferReserveTo(dest, share / before);
  }
  mtb[s] = 0.0;
  decRes(getResCount());
  return kept;
}

void MtbNumberGroup::releaseAll(MtbGroup* dest)
{
  transferTo(MtbStateDef::MTB_ACTIVE, dest, mtb[MtbStateDef::MTB_ACTIVE]);
  transferTo(MtbStateDef::MTB_DEAD, dest, mtb[MtbStateDef::MTB_DEAD]);
  transferReserveTo(dest, 1.0);
}

void MtbNumberGroup::release(State s, MtbGroup* dest, double n)
{
  // The reserve share is of the active bacteria, whichever state moves.
  const double f = n / mtb[MtbStateDef::MTB_ACTIVE];
  // f has to be computed before this call, which lowers the active count.
  transferTo(s, dest, n);
  transferReserveTo(dest, f);
}

double MtbNumberGroup::killAll()
{
  const double k = mtb[MtbStateDef::MTB_ACTIVE];
  mtb[MtbStateDef::MTB_ACTIVE] = 0.0;
  mtb[MtbStateDef::MTB_DEAD] += k;
  return k;
}

double MtbNumberGroup::kill(double n)
{
  double& active = mtb[MtbStateDef::MTB_ACTIVE];
  // Killing 4.5 of 5 would leave 0.5, so all 5 die and 5 is returned.
  if (n >= active || active - n < 1.0)
    return killAll();
  active -= n;
  mtb[MtbStateDef::MTB_DEAD] += n;
  return n;
}

void MtbNumberGroup::decay()
{
  mtb[MtbStateDef::MTB_DEAD] *= _PARAM(Mtb_Numbers_decayRate);
}

void MtbNumberGroup::transferTo(State s, MtbGroup* dest, double n)
{
  // Asking for more than is there moves what is there, so the count does not drop below 0.
  const double x = std::min(mtb[s], n);
  dest->inc(s, x);
  mtb[s] -= x;
}

void MtbNumberGroup::transferFrom(State s, MtbGroup* source, double n)
{
  MtbNumberGroup* counts = dynamic_cast<MtbNumberGroup*>(source);
  if (!counts)
    throw std::runtime_error("MtbNumberGroup::transferFrom, the source group does not hold counts");
  const double x = std::min(n, counts->mtb[s]);
  counts->mtb[s] -= x;
  mtb[s] += x;
}

void MtbNumberGroup::inc(State s, double n, MtbTissue&)
{
  inc(s, n);
}

MtbGroup* MtbNumberGroup::clone() const
{
  return new MtbNumberGroup(*this);
}

double MtbNumberGroup::doDrugKilling(double fraction)
{
  // The virtual kill lets a subclass give up reserve for the bacteria a drug kills.
  return kill(fraction * mtb[MtbStateDef::MTB_ACTIVE]);
}

void MtbNumberGroup::transferReserveTo(MtbGroup*, double) {}

void MtbNumberGroup::transferReserveFrom(MtbGroup*, double) {}

void MtbNumberGroup::decRes(double) {}
