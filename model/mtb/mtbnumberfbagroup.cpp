/*
 * Grows, kills and moves counted bacteria together with the one reserve they share. A growth step
 * looks up per-bacterium values for the nutrients at hand, subtracts degradation from the rate and
 * hands the result to grow, which updates counts, reserve and statistics. Outside a macrophage the
 * uptake is then charged to the compartment. Killing goes through kill and killAll, which take the
 * matching part of the reserve away.
 */
#include "model/mtb/mtbnumberfbagroup.h"

#include "model/mtb/mtbgrowthlaw.h"
#include "model/mtb/nutrients.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
const double COMPARTMENT_VOLUME = 8e-12;  // litres
const double MACROPHAGE_VOLUME = 4.85e-12;

// A share of a zero count (infinite or NaN) moves the whole reserve.
double reserveShare(double fraction)
{
  return std::isfinite(fraction) ? std::min(fraction, 1.0) : 1.0;
}

double floored(double amount)
{
  // NaN is not below 0 and passes through unchanged.
  return amount < 0.0 ? 0.0 : amount;
}
}  // namespace

MtbNumberFbaGroup::MtbNumberFbaGroup() : MtbNumberGroup(), reserve(0.0), tagLostMaxReserveCorrection(0.0) {}

MtbNumberFbaGroup::MtbNumberFbaGroup(int count, MtbGroupLocation location)
  : MtbNumberGroup(count, false, 0.0, 0.0, 0.0, location),
    reserve(count * _PARAM(Mtb_Agents_initialReserve)),
    tagLostMaxReserveCorrection(0.0)
{
}

double MtbNumberFbaGroup::getGrowthRate(const Nutrients& n, bool interpolate, double volume) const
{
  if (mtb[MtbStateDef::MTB_ACTIVE] == 0.0)
    return 0.0;
  return MtbFba::quantityLookup(n, reserve, interpolate, volume).growthRate;
}

double MtbNumberFbaGroup::grow(MtbFba::FbaQuantityItem q, Stats& stats)
{
  // A reference, so the tests further down see what kill and killAll leave behind.
  double& active = mtb[MtbStateDef::MTB_ACTIVE];
  const double start = active;
  // Production is added before consumption is taken, because decRes stops at 0 and the reverse
  // order could lose part of the consumption.
  reserve += active * q.reserveProduction;
  decRes(active * q.reserveConsumption);
  const double g = active * q.growthRate;
  double killed = 0.0;
  if (g > 0.0)
    active += g;
  else if (g < 0.0)
  {
    reserve = reserve * (1.0 + q.growthRate);
    killed = kill(std::fabs(g));
  }
  // Also ends a group that grew but is still below one bacterium. If kill has already emptied the
  // group, this adds 0.
  if (active < 1.0)
    killed += killAll();
  stats.incTotStarveKill(killed);
  if (active > start)
    stats.incFixedMtbCEQ(active - start);

  const double maxReserve = _PARAM(Mtb_Agents_maxReserve);
  const double perBacterium = active > 0.0 ? reserve / active : 0.0;
  if (perBacterium > maxReserve)
  {
    // With 10 active, a reserve of 30 and a maximum of 2, the reserve is cut to 20 and 1 per
    // bacterium is returned.
    reserve = active * maxReserve;
    return perBacterium - maxReserve;
  }
  return 0.0;
}

void MtbNumberFbaGroup::extGrow(int, int, Nutrients& n, bool interpolate, bool, Stats& stats)
{
  const double count = mtb[MtbStateDef::MTB_ACTIVE];
  // The per-bacterium amounts divide by the count.
  if (!(count > 0.0))
    return;
  // Glucose, TAG and reserve are divided by the count, while O2 goes in whole.
  MtbFba::FbaQuantityItem q = MtbFba::quantityLookup(n._O2, n._glucose / count, n._tag / count, reserve / count,
                                                     interpolate, COMPARTMENT_VOLUME);
  q.growthRate -= MtbFba::calculateActualDegRateBiomass(n._O2, COMPARTMENT_VOLUME);
  growthRate = q.growthRate;
  const double excess = grow(q, stats);

  // Reserve that did not fit counts as TAG not taken up. With TAGdelta 0.5, an excess of 0.2
  // leaves 0.3 to take; an excess of 0.7 leaves 0 and a correction of 0.2.
  double tagTaken = q.TAGdelta - excess;
  tagLostMaxReserveCorrection = 0.0;
  if (tagTaken < 0.0)
  {
    tagLostMaxReserveCorrection = -tagTaken;
    tagTaken = 0.0;
  }
  // Uptake is charged to the count after growth and killing, so a group that died out in this step
  // eats nothing.
  const double after = mtb[MtbStateDef::MTB_ACTIVE];
  n._O2 = floored(n._O2 - after * q.O2delta);
  n._glucose = floored(n._glucose - after * q.GlcDelta);
  n._tag = floored(n._tag - after * tagTaken);
}

void MtbNumberFbaGroup::intGrow(int time, Nutrients& n, bool interpolate, bool, Stats& stats)
{
  MtbFba::FbaQuantityItem q =
      MtbFba::quantityLookup(n._O2, n._glucose, n._tag, reserve, interpolate, MACROPHAGE_VOLUME);
  // The factor is applied before degradation is subtracted, so degradation itself is not scaled.
  double rate = intracellularGrowthRate(q.growthRate, time);
  rate -= MtbFba::calculateActualDegRateBiomass(n._O2, MACROPHAGE_VOLUME);
  q.growthRate = rate;
  growthRate = rate;
  // The returned excess is dropped because no nutrient is charged here.
  grow(q, stats);
}

double MtbNumberFbaGroup::killAll()
{
  const double k = mtb[MtbStateDef::MTB_ACTIVE];
  mtb[MtbStateDef::MTB_DEAD] += k;
  mtb[MtbStateDef::MTB_ACTIVE] = 0.0;
  decRes(reserve);
  return k;
}

double MtbNumberFbaGroup::kill(double n)
{
  const double active = mtb[MtbStateDef::MTB_ACTIVE];
  // For n from 0 up, an empty group ends here too, which keeps the division below from having a
  // zero count.
  if (n >= active || active - n < 1.0)
    return killAll();
  // Killing 2 of 10 with a reserve of 5 removes 1, so the reserve per survivor stays 0.5.
  decRes(n / active * reserve);
  mtb[MtbStateDef::MTB_DEAD] += n;
  mtb[MtbStateDef::MTB_ACTIVE] -= n;
  return n;
}

void MtbNumberFbaGroup::inc(State s, double n, MtbTissue&)
{
  // Only this overload, the one with a tissue, creates reserve. Transfers use the one without,
  // since their reserve arrives through transferReserveTo.
  MtbNumberGroup::inc(s, n);
  reserve += n * _PARAM(Mtb_Agents_initialReserve);
}

MtbGroup* MtbNumberFbaGroup::clone() const
{
  return new MtbNumberFbaGroup(*this);
}

void MtbNumberFbaGroup::transferReserveTo(MtbGroup* dest, double fraction)
{
  MtbNumberFbaGroup* to = dynamic_cast<MtbNumberFbaGroup*>(dest);
  if (!to)
    throw std::runtime_error("MtbNumberFbaGroup::transferReserveTo, the destination group holds no reserve");
  const double amount = reserveShare(fraction) * reserve;
  to->reserve += amount;
  reserve -= amount;
}

void MtbNumberFbaGroup::transferReserveFrom(MtbGroup* source, double fraction)
{
  MtbNumberGroup* from = dynamic_cast<MtbNumberGroup*>(source);
  if (!from)
    throw std::runtime_error("MtbNumberFbaGroup::transferReserveFrom, the source group holds no reserve");
  // A plain count group passes the cast but reports a reserve of 0, so nothing is moved from it.
  const double amount = reserveShare(fraction) * from->getResCount();
  from->decRes(amount);
  reserve += amount;
}

void MtbNumberFbaGroup::decRes(double amount)
{
  reserve = floored(reserve - amount);
}
