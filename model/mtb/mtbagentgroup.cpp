/*
 * Builds, copies and destroys the two lists of owned bacteria and provides the shuffle, death and
 * kill-trial helpers that the group's other operations share. Growth enters through intGrow or
 * extGrow, which differ only in the neighbour count, and runs through growActive into Mtb::grow.
 * The sums and means read the active list alone, so dead bacteria waiting for decay never count in
 * them.
 */
#include "model/mtb/mtbagentgroup.h"
#include "model/mtb/mtbagentgroup_grow.h"

#include "model/core/grid2d.h"
#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbtissue.h"
#include "model/params/zereparam.h"
#include "model/stats/mtbextent.h"
#include "model/stats/stats.h"

#include <algorithm>
#include <cmath>

MtbAgentGroup::MtbAgentGroup() : MtbGroup(MTB_AGENTS, MTB_EXTRACELLULAR) {}

MtbAgentGroup::MtbAgentGroup(MtbGroupLocation location) : MtbGroup(MTB_AGENTS, location) {}

MtbAgentGroup::MtbAgentGroup(int count, bool randomizeGrowthRate, double minRate, double maxRate, double rate, int time,
                             MtbTissue& grid, MtbGroupLocation location)
  : MtbGroup(MTB_AGENTS, location)
{
  for (int i = 0; i < count; ++i)
    mtb[MtbStateDef::MTB_ACTIVE].push_back(
        new Mtb(time, Pos2D(-1, -1), MtbStateDef::MTB_ACTIVE, randomizeGrowthRate, minRate, maxRate, rate, grid));
}

MtbAgentGroup::MtbAgentGroup(const MtbAgentGroup& other) : MtbGroup(other)
{
  for (int s = 0; s < 2; ++s)
  {
    mtb[s].reserve(other.mtb[s].size());
    // Each group deletes its bacteria on destruction, so the copy needs its own objects; sharing
    // pointers would delete them twice.
    for (const Mtb* m : other.mtb[s])
      mtb[s].push_back(m->clone());
  }
}

MtbAgentGroup::~MtbAgentGroup()
{
  deleteMtb(mtb[0]);
  deleteMtb(mtb[1]);
}

void MtbAgentGroup::deleteMtb(std::vector<Mtb*>& list)
{
  for (Mtb* m : list)
    delete m;
}

void MtbAgentGroup::shuffle(std::vector<Mtb*>& list)
{
  // The range includes i itself, so an element may stay in place; without that, some orders could
  // never occur.
  for (std::size_t i = 1; i < list.size(); ++i)
    std::swap(list[i], list[static_cast<std::size_t>(g_Rand.getInt(0, static_cast<int>(i)))]);
}

double MtbAgentGroup::lesionScaling(const Stats& stats)
{
  const double x = lesionSpread(stats);
  // Ten compartments spread to about 2.38 and give 2; a single one gives about 0.75, which is
  // raised to 1.
  return x < 1.0 ? 1.0 : std::trunc(x);
}

void MtbAgentGroup::repointDrugEntries(MtbGroup& group, const std::vector<AntibioticSimulationGrid*>& records)
{
  for (State s : {MtbStateDef::MTB_ACTIVE, MtbStateDef::MTB_DEAD})
    for (Mtb* m : group.getMtbList(s))
      AntibioticConcentration::updateAntibioticConcentrationList(m->getAbxConcentrationList(), records, AgentType::Mtb,
                                                                 m->getID());
}

void MtbAgentGroup::markDead(Mtb* m)
{
  // The caller must take m out of the active list itself, or both lists would own it.
  mtb[MtbStateDef::MTB_DEAD].push_back(m);
  m->setState(MtbStateDef::MTB_DEAD);
  m->setDecayClock(_PARAM(Mtb_Agents_decayTime));
}

bool MtbAgentGroup::killTrial(double k)
{
  // A rate of 0.5 gives p of about 0.39. The draw is taken even for rate 0, so the number of draws
  // does not depend on the drugs.
  const double p = 1.0 - std::exp(-k);
  return g_Rand.getReal() < p;
}

double MtbAgentGroup::getGrowthRate(const Nutrients&, bool, double) const
{
  const std::vector<Mtb*>& active = mtb[MtbStateDef::MTB_ACTIVE];
  if (active.empty())
    return 0.0;
  double sum = 0.0;
  for (const Mtb* m : active)
    sum += m->getStoredGrowthRate();
  return sum / static_cast<double>(active.size());
}

double MtbAgentGroup::getResCount() const
{
  double sum = 0.0;
  for (const Mtb* m : mtb[MtbStateDef::MTB_ACTIVE])
    sum += m->getReserve();
  return sum;
}

double MtbAgentGroup::getBiomassCount() const
{
  double sum = 0.0;
  for (const Mtb* m : mtb[MtbStateDef::MTB_ACTIVE])
    sum += m->getBiomass();
  return sum;
}

void MtbAgentGroup::intGrow(int time, Nutrients&, bool, bool randomize, Stats& stats)
{
  grow(time, 0, randomize, stats);
}

void MtbAgentGroup::extGrow(int time, int caseatedNeighbours, Nutrients&, bool, bool randomize, Stats& stats)
{
  grow(time, caseatedNeighbours, randomize, stats);
}

void MtbAgentGroup::grow(int time, int caseatedNeighbours, bool randomize, Stats& stats)
{
  growActive(stats, [&](Mtb& m, double& starved, int count, double s)
             { return m.grow(time, starved, caseatedNeighbours, count, randomize, _location, s); });
}
