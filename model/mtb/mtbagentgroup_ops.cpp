// Moving, killing and decay of bacteria kept as agents.
#include "model/mtb/mtbagentgroup.h"

#include "model/core/grid2d.h"
#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbtissue.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>

namespace
{
// trunc(n) clamped into [0, size]: never more than the list holds.
std::size_t takeCount(double n, std::size_t size)
{
  // The negated test sends NaN and negative values to 0. The size is compared as a double before
  // the cast, because casting a value too large for size_t is undefined. With five bacteria, 2.9
  // takes 2 and 7 takes 5.
  if (!(n >= 1.0))
    return 0;
  return n >= static_cast<double>(size) ? size : static_cast<std::size_t>(n);
}

// Shuffling first makes the tail a random sample, and it happens even when nothing moves.
// Ownership passes with the pointers; from and to must be different lists.
void moveLast(std::vector<Mtb*>& from, std::vector<Mtb*>& to, double n)
{
  MtbAgentGroup::shuffle(from);
  const std::size_t k = takeCount(n, from.size());
  to.insert(to.end(), from.end() - static_cast<std::ptrdiff_t>(k), from.end());
  from.resize(from.size() - k);
}
}  // namespace

void MtbAgentGroup::transferTo(State s, MtbGroup* dest, double n)
{
  moveLast(mtb[s], dest->getMtbList(s), n);
}

void MtbAgentGroup::transferFrom(State s, MtbGroup* source, double n)
{
  moveLast(source->getMtbList(s), mtb[s], n);
}

void MtbAgentGroup::uptake(MtbGroup* source, double n)
{
  transferFrom(MtbStateDef::MTB_ACTIVE, source, n);
}

double MtbAgentGroup::disperse(MtbTissue& grid, Pos2D pos, double fraction)
{
  // Only the destroyed active bacteria are reported. The dead get their own shuffle of the cells
  // and may land elsewhere.
  const double destroyed = disperse(MtbStateDef::MTB_ACTIVE, grid, pos, fraction);
  disperse(MtbStateDef::MTB_DEAD, grid, pos, fraction);
  return destroyed;
}

double MtbAgentGroup::disperse(State s, MtbTissue& grid, Pos2D pos, double fraction)
{
  std::vector<Mtb*>& list = mtb[s];
  const std::size_t n = list.size();
  const double moving = std::trunc(static_cast<double>(n) * fraction);
  // When less than one whole bacterium would move, the entire list is destroyed without a draw: 5
  // bacteria at fraction 0.1 give trunc(0.5) = 0, and 5 is returned.
  if (!(moving >= 1.0) || fraction == 0.0)
  {
    deleteMtb(list);
    list.clear();
    return static_cast<double>(n);
  }
  const int k = static_cast<int>(std::min(moving, static_cast<double>(n)));
  int cells[GridSpec2D::MOORE_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  for (int i = 1; i < GridSpec2D::MOORE_COUNT; ++i)
    std::swap(cells[i], cells[g_Rand.getInt(0, i)]);
  // The first r cells take one extra. For k = 20, m is 9, q is 2 and r is 2: two cells get 3 and
  // seven get 2.
  const int m = std::min(k, GridSpec2D::MOORE_COUNT);
  const int q = k / m;
  const int r = k % m;
  const Pos2D dim = grid.getRange();
  for (int i = 0; i < m; ++i)
  {
    const int d = cells[i];
    // d counts through the 3 x 3 block: 0 is (-1, -1), 4 the centre, 8 (1, 1). Adding dim before
    // the remainder keeps it from going negative, so the block wraps round the grid's edges.
    const Pos2D target((pos.x + (d / 3) % 3 - 1 + dim.x) % dim.x, (pos.y + d % 3 - 1 + dim.y) % dim.y);
    transferTo(s, grid.getExtMtb(target), i < r ? q + 1 : q);
  }
  const double destroyed = static_cast<double>(list.size());
  deleteMtb(list);
  list.clear();
  return destroyed;
}

void MtbAgentGroup::releaseAll(MtbGroup* dest)
{
  transferTo(MtbStateDef::MTB_DEAD, dest, getCount(MtbStateDef::MTB_DEAD));
  transferTo(MtbStateDef::MTB_ACTIVE, dest, getCount(MtbStateDef::MTB_ACTIVE));
}

void MtbAgentGroup::release(State s, MtbGroup* dest, double n)
{
  transferTo(s, dest, n);
  deleteMtb(mtb[s]);
  mtb[s].clear();
}

double MtbAgentGroup::drugKillingExtraCellular(bool drugsActive, const std::vector<AntibioticSimulationGrid*>&,
                                               const Pos2D& pos)
{
  if (!drugsActive || mtb[MtbStateDef::MTB_ACTIVE].empty())
    return 0.0;
  const bool nonReplicating = _location == MTB_EXTRACELLULAR_NONREP;
  return sweepActive(
      [&](Mtb* m)
      {
    double rate = 0.0;
    for (const AntibioticConcentration* e : m->getAbxConcentrationList())
    {
      const AntibioticSimulationGrid& drug = *e->getAbxgrid();
      const double ce = e->effectiveConcentration(drug.getCurrentGrid()->getFreeConcentration(pos));
      const double c50 = nonReplicating ? e->getMtbSpecificC50Nonrep() : e->getMtbSpecificC50Extra();
      // The strongest single drug sets the rate; effects are not added. Activity and Hill
      // coefficient come from the shared drug record, the C50 from the bacterium's own entry.
      rate = std::max(rate, AntibioticConcentration::killingRateConstFromEmax(drug.getExtraActivity(), ce,
                                                                              drug.getHillExtra(), c50));
    }
    return !killTrial(rate);
  });
}

double MtbAgentGroup::drugKillingIntraCellular(bool drugsActive, const std::vector<AntibioticConcentration*>& drugs)
{
  if (!drugsActive || mtb[MtbStateDef::MTB_ACTIVE].empty())
    return 0.0;
  return sweepActive(
      [&](Mtb* m)
      {
    double rate = 0.0;
    const std::vector<AntibioticConcentration*>& entries = m->getAbxConcentrationList();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
      const AntibioticConcentration& e = *entries[i];
      const AntibioticSimulationGrid& drug = *e.getAbxgrid();
      // Entries and host concentrations are paired by index. If the host's list is too short, at()
      // throws and sweepActive repairs the active list before passing the exception on.
      const double ce = e.effectiveConcentration(drugs.at(i)->getConcentration());
      rate = std::max(rate, AntibioticConcentration::killingRateConstFromEmax(
                                drug.getIntraActivity(), ce, drug.getHillIntra(), e.getMtbSpecificC50Intra()));
    }
    return !killTrial(rate);
  });
}

double MtbAgentGroup::caseatedKilling()
{
  // Fixed before the sweep, so deaths during it do not lower the chance for the rest. With 30
  // active and a bound of 100, p is 0.3.
  const double p = getCount(MtbStateDef::MTB_ACTIVE) / _PARAM(Mtb_growthExtMtbBound);
  return sweepActive([&](Mtb*) { return !(g_Rand.getReal() < p); });
}

double MtbAgentGroup::killAll()
{
  std::vector<Mtb*>& active = mtb[MtbStateDef::MTB_ACTIVE];
  const double n = static_cast<double>(active.size());
  while (!active.empty())
  {
    markDead(active.back());
    active.pop_back();
  }
  return n;
}

double MtbAgentGroup::kill(double n)
{
  std::vector<Mtb*>& active = mtb[MtbStateDef::MTB_ACTIVE];
  // A fraction is dropped, so 2.7 kills 2. A negative n still shuffles a non-empty list but kills
  // none and returns 0.
  const double k = std::trunc(n);
  if (k >= static_cast<double>(active.size()))
    return killAll();
  shuffle(active);
  for (double i = 0; i < k; i += 1.0)
  {
    markDead(active.back());
    active.pop_back();
  }
  return k > 0.0 ? k : 0.0;
}

void MtbAgentGroup::decay()
{
  std::vector<Mtb*>& dead = mtb[MtbStateDef::MTB_DEAD];
  std::size_t kept = 0;
  for (std::size_t i = 0; i < dead.size(); ++i)
  {
    Mtb* m = dead[i];
    // The clock is lowered before it is tested, so a clock of 3 means deletion in the third call,
    // and 0 or 1 in the first.
    if (m->getDecayClock() > 0)
      m->setDecayClock(m->getDecayClock() - 1);
    if (m->isDead() && m->getDecayClock() < 1)
      delete m;
    else
      dead[kept++] = m;
  }
  // Cuts off the tail, whose pointers were either moved forward or deleted.
  dead.resize(kept);
}

void MtbAgentGroup::setMtbTracking(std::vector<Mtb*>& list, bool on)
{
  for (Mtb* m : list)
    m->setMtbTracking(on);
}

void MtbAgentGroup::inc(State s, double n, MtbTissue& grid)
{
  // Adds only whole bacteria: 2.7 gives 2. Their decay clock starts at 0, so ones added as dead go
  // at the next decay.
  for (double i = 0; i + 1.0 <= n; i += 1.0)
    mtb[s].push_back(new Mtb(0, Pos2D(-1, -1), s, grid));
}

MtbGroup* MtbAgentGroup::clone() const
{
  return new MtbAgentGroup(*this);
}
