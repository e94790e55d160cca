#include "model/mtb/mtbagentgroup.h"

#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/nutrients.h"
#include "model/stats/mtbextent.h"
#include "model/stats/mtbstats.h"
#include "model/stats/stats.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace
{
const MtbGroup::State ACTIVE = MtbStateDef::MTB_ACTIVE;
const MtbGroup::State DEAD = MtbStateDef::MTB_DEAD;

std::vector<std::uint64_t> ids(const std::vector<Mtb*>& list)
{
  std::vector<std::uint64_t> out;
  for (const Mtb* m : list)
    out.push_back(m->getID());
  return out;
}

// The group's shuffle, done on a copy of the generator.
template <class T>
std::vector<T> shuffled(std::vector<T> v, Rand& copy)
{
  for (std::size_t i = 1; i < v.size(); ++i)
    std::swap(v[i], v[static_cast<std::size_t>(copy.getInt(0, static_cast<int>(i)))]);
  return v;
}

// The receptor reals of a new bacterium (the NF-kB pool too when its mean is set).
void skipNewMtb(Rand& copy, bool nfkb = false)
{
  for (int k = 0; k < 3; ++k)
    copy.getReal(-1.0, 1.0);
  if (nfkb)
    copy.getLogNormal(1.0, 0.64872);
}

void skipShuffle(Rand& copy, std::size_t n)
{
  for (std::size_t i = 1; i < n; ++i)
    copy.getInt(0, static_cast<int>(i));
}

// A 4 x 4 grid of agent groups, each compartment's own; drug records owned here.
class MtbAgentGroupTest : public ModelTest
{
protected:
  MtbAgentGroupTest() : _grid(Pos2D(4, 4), 2, false, true, false), _owner(_grid)
  {
    params().Mtb_Agents_initialBiomass = 1.0;
    params().Mtb_Agents_initialReserve = 0.5;
    params().Mtb_Agents_divisionThreshold = 2.0;
    params().Mtb_Agents_deathThreshold = 0.25;
    params().Mtb_Agents_divisionFraction = 0.3;
    params().Mtb_Agents_decayTime = 3;
    params().Mtb_Agents_maxReserve = 2.0;
    params().Mtb_Agents_perBasePairMutationRate = 0.0;
    params().Mtb_Numbers_growthRateExtMtb = 0.05;
    params().Mtb_Numbers_growthRateIntMtb = 0.02;
    params().Mtb_growthExtMtbBound = 100.0;
    params().Mtb_Numbers_growthRateExtMtbCaseated = 2;
    params().Mtb_Numbers_noGrowthExtMtbCaseated = 5;
    params().Drugs_effluxInductionStatInterval = 5;
    params().NFkB_meanNFkB = 0.0;
  }

  void addDrugs(int n)
  {
    for (int i = 0; i < n; ++i)
    {
      _drugs.emplace_back(new AntibioticSimulationGrid(Pos2D(4, 4)));
      AntibioticSimulationGrid& d = *_drugs.back();
      d.setC50Extra(0.25);
      d.setC50Intra(0.5);
      d.setC50Nonrep(1e300);
      d.setHillExtra(1.0);
      d.setHillIntra(1.0);
      d.setExtraActivity(1000.0);  // certain death where the drug is
      d.setIntraActivity(1000.0);
      d.setConcentrationChangeByEfflux(0.0);
      _grid.getAntibioticSimulationGridList().push_back(&d);
    }
  }

  // n new bacteria of state s with the given biomass; returns the first.
  Mtb* add(MtbAgentGroup& g, MtbGroup::State s, int n, double biomass = 1.0)
  {
    params().Mtb_Agents_initialBiomass = biomass;
    const std::size_t before = g.getMtbList(s).size();
    g.inc(s, n, _grid);
    params().Mtb_Agents_initialBiomass = 1.0;
    return g.getMtbList(s)[before];
  }

  MtbAgentGroup* at(int x, int y) { return static_cast<MtbAgentGroup*>(_grid.getExtMtb(Pos2D(x, y))); }

  YbGrid _grid;
  GroupsOwner _owner;
  std::vector<std::unique_ptr<AntibioticSimulationGrid>> _drugs;
};
}  // namespace

TEST_F(MtbAgentGroupTest, NewBacteriaAndTheirDraws)
{
  Rand expected = g_Rand;
  for (int k = 0; k < 3; ++k)  // the receptor reals, then the rate, per bacterium
  {
    skipNewMtb(expected);
    expected.getReal(0.01, 0.03);
  }
  MtbAgentGroup g(3, true, 0.01, 0.03, 0.02, 5, _grid, MTB_INTRACELLULAR);
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(g.getGroupType(), MtbGroup::MTB_AGENTS);
  EXPECT_EQ(g.getLocation(), MTB_INTRACELLULAR);
  EXPECT_EQ(ids(g.getMtbList(ACTIVE)), std::vector<std::uint64_t>({0, 1, 2}));
  EXPECT_EQ(g.getMtbList(ACTIVE)[2]->getBirthTime(), 5);

  // inc: trunc(n) bacteria of birth time 0 with the receptor reals only; below 1 none.
  skipNewMtb(expected);
  skipNewMtb(expected);
  g.inc(DEAD, 2.7, _grid);
  g.inc(ACTIVE, 0.9, _grid);
  g.inc(ACTIVE, 5.0);  // the counts' operation: nothing
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(g.getCount(ACTIVE), 3.0);
  EXPECT_EQ(g.getCount(DEAD), 2.0);
  EXPECT_TRUE(g.getMtbList(DEAD)[1]->isDead());
  EXPECT_EQ(g.getMtbList(DEAD)[1]->getBirthTime(), 0);

  // With NFkB.meanNFkB > 0 the receptor draws are five.
  params().NFkB_meanNFkB = 1.0;
  skipNewMtb(expected, true);
  expected.getReal(0.01, 0.03);
  MtbAgentGroup one(1, true, 0.01, 0.03, 0.02, 0, _grid, MTB_EXTRACELLULAR);
  EXPECT_TRUE(g_Rand == expected);

  // Without randomising, the rate minus one is stored; the group reports the mean.
  MtbAgentGroup fixed(2, false, 0.01, 0.03, 0.02, 0, _grid, MTB_EXTRACELLULAR);
  EXPECT_EQ(fixed.getGrowthRate(Nutrients(), true, 0.0), 0.02 - 1.0);
  EXPECT_EQ(MtbAgentGroup().getGrowthRate(Nutrients(), true, 0.0), 0.0);
  EXPECT_EQ(MtbAgentGroup().getLocation(), MTB_EXTRACELLULAR);
}

TEST_F(MtbAgentGroupTest, SumsOverTheActiveOnly)
{
  MtbAgentGroup g;
  add(g, ACTIVE, 2, 1.5);
  add(g, DEAD, 3, 7.0);
  EXPECT_EQ(g.getBiomassCount(), 3.0);
  EXPECT_EQ(g.getResCount(), 1.0);
  g.getMtbList(ACTIVE)[0]->setStoredGrowthRate(0.25);
  g.getMtbList(ACTIVE)[1]->setStoredGrowthRate(0.75);
  g.getMtbList(DEAD)[0]->setStoredGrowthRate(9.0);
  EXPECT_EQ(g.getGrowthRate(Nutrients(), false, 1.0), 0.5);
}

TEST_F(MtbAgentGroupTest, KillingANumberTakesFromTheEndOfTheShuffledList)
{
  struct Case
  {
    double n;
    bool shuffles;
    double killed;
  };
  const Case cases[] = {{0.0, true, 0.0}, {-1.0, true, 0.0}, {2.9, true, 2.0}, {4.0, false, 4.0}, {9.0, false, 4.0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.n);
    MtbAgentGroup g;
    add(g, ACTIVE, 4);
    Rand copy = g_Rand;
    std::vector<std::uint64_t> order = ids(g.getMtbList(ACTIVE));
    if (c.shuffles)
      order = shuffled(order, copy);
    EXPECT_EQ(g.kill(c.n), c.killed);
    EXPECT_TRUE(g_Rand == copy);
    // The dead list receives them from the last to the first.
    const std::vector<std::uint64_t> dead(order.rbegin(), order.rbegin() + static_cast<std::ptrdiff_t>(c.killed));
    EXPECT_EQ(ids(g.getMtbList(DEAD)), dead);
    EXPECT_EQ(ids(g.getMtbList(ACTIVE)),
              std::vector<std::uint64_t>(order.begin(), order.end() - static_cast<std::ptrdiff_t>(c.killed)));
    for (const Mtb* m : g.getMtbList(DEAD))
    {
      EXPECT_TRUE(m->isDead());
      EXPECT_EQ(m->getDecayClock(), 3);
    }
  }

  // An empty group: kill and killAll kill none and draw nothing.
  MtbAgentGroup empty;
  const Rand before = g_Rand;
  EXPECT_EQ(empty.kill(0.0), 0.0);
  EXPECT_EQ(empty.killAll(), 0.0);
  EXPECT_TRUE(g_Rand == before);
}

TEST_F(MtbAgentGroupTest, DecayDeletesAtTheDecayTimesCall)
{
  MtbAgentGroup g;
  add(g, ACTIVE, 2);
  g.killAll();
  g.decay();
  g.decay();
  EXPECT_EQ(g.getCount(DEAD), 2.0);
  EXPECT_EQ(g.getMtbList(DEAD)[0]->getDecayClock(), 1);
  params().Mtb_Agents_decayTime = 0;  // the first call
  add(g, ACTIVE, 1);
  g.killAll();
  g.decay();
  EXPECT_EQ(g.getCount(DEAD), 0.0);
  EXPECT_EQ(g.getCount(ACTIVE), 0.0);
}

TEST_F(MtbAgentGroupTest, TransfersShuffleAndTakeAtMostTheList)
{
  struct Case
  {
    double n;
    std::size_t moved;
    std::size_t movedBack;  // of the 1 + moved now in the destination
  };
  const Case cases[] = {{2.7, 2, 2}, {1e9, 5, 6}, {-2.0, 0, 0}, {0.5, 0, 0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.n);
    MtbAgentGroup from(MTB_INTRACELLULAR);
    MtbAgentGroup to;
    add(to, DEAD, 1);
    add(from, DEAD, 5);
    Rand copy = g_Rand;
    const std::vector<std::uint64_t> order = shuffled(ids(from.getMtbList(DEAD)), copy);
    std::vector<std::uint64_t> expected = ids(to.getMtbList(DEAD));
    expected.insert(expected.end(), order.end() - static_cast<std::ptrdiff_t>(c.moved), order.end());
    from.transferTo(DEAD, &to, c.n);
    EXPECT_TRUE(g_Rand == copy);
    EXPECT_EQ(ids(to.getMtbList(DEAD)), expected);
    EXPECT_EQ(from.getCount(DEAD), 5.0 - c.moved);
    EXPECT_EQ(to.getMtbList(DEAD).back()->getDecayClock(), 0);  // clocks travel unchanged

    // transferFrom shuffles the source; uptake takes active bacteria.
    MtbAgentGroup mac(MTB_INTRACELLULAR);
    Rand copy2 = g_Rand;
    skipShuffle(copy2, to.getMtbList(DEAD).size());
    mac.transferFrom(DEAD, &to, c.n);
    EXPECT_TRUE(g_Rand == copy2);
    EXPECT_EQ(mac.getCount(DEAD), static_cast<double>(c.movedBack));
    EXPECT_EQ(to.getCount(DEAD), static_cast<double>(1 + c.moved - c.movedBack));
  }

  MtbAgentGroup source;
  MtbAgentGroup mac(MTB_INTRACELLULAR);
  add(source, ACTIVE, 3);
  mac.uptake(&source, 2.0);
  EXPECT_EQ(mac.getCount(ACTIVE), 2.0);
  EXPECT_EQ(source.getCount(ACTIVE), 1.0);

  // release: n move, the rest of that state is deleted.
  add(mac, DEAD, 4);
  mac.release(DEAD, &source, 1.0);
  EXPECT_EQ(source.getCount(DEAD), 1.0);
  EXPECT_EQ(mac.getCount(DEAD), 0.0);
  EXPECT_EQ(mac.getCount(ACTIVE), 2.0);
}

TEST_F(MtbAgentGroupTest, ReleaseAllMovesTheDeadFirst)
{
  MtbAgentGroup mac(MTB_INTRACELLULAR);
  add(mac, ACTIVE, 3);
  add(mac, DEAD, 4);
  MtbAgentGroup dest;
  Rand copy = g_Rand;
  const std::vector<std::uint64_t> dead = shuffled(ids(mac.getMtbList(DEAD)), copy);
  const std::vector<std::uint64_t> active = shuffled(ids(mac.getMtbList(ACTIVE)), copy);
  mac.releaseAll(&dest);
  EXPECT_TRUE(g_Rand == copy);
  EXPECT_EQ(ids(dest.getMtbList(DEAD)), dead);
  EXPECT_EQ(ids(dest.getMtbList(ACTIVE)), active);
  EXPECT_EQ(mac.getCount(ACTIVE) + mac.getCount(DEAD), 0.0);
}

TEST_F(MtbAgentGroupTest, DispersalOverTheShuffledBlock)
{
  struct Case
  {
    double fraction;
    double destroyed;
    int first;  // bacteria for each of the first r cells
    int rest;   // and for the others
    int r;
  };
  const Case cases[] = {{1.0, 0.0, 3, 2, 2}, {0.5, 10.0, 2, 1, 1}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.fraction);
    freeGroups(_grid);
    _grid.initExtMtbAgents(false);
    MtbAgentGroup mac(MTB_INTRACELLULAR);
    add(mac, ACTIVE, 20);
    const Pos2D pos(0, 1);
    Rand copy = g_Rand;
    const std::vector<int> cells = shuffled(std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}), copy);
    std::size_t left = 20;
    for (int i = 0; i < 9; ++i)
    {
      skipShuffle(copy, left);
      left -= static_cast<std::size_t>(i < c.r ? c.first : c.rest);
    }
    EXPECT_EQ(mac.disperse(ACTIVE, _grid, pos, c.fraction), c.destroyed);
    EXPECT_TRUE(g_Rand == copy);
    EXPECT_EQ(mac.getCount(ACTIVE), 0.0);
    for (int i = 0; i < 9; ++i)
    {
      const int d = cells[static_cast<std::size_t>(i)];
      const Pos2D target((pos.x + d / 3 - 1 + 4) % 4, (pos.y + d % 3 - 1 + 4) % 4);
      EXPECT_EQ(at(target.x, target.y)->getCount(ACTIVE), i < c.r ? c.first : c.rest) << d;
    }
  }
}

TEST_F(MtbAgentGroupTest, DispersalOfTooFewDestroysAllWithoutDraws)
{
  struct Case
  {
    int dead;
    double fraction;
  };
  const Case cases[] = {{3, 0.0}, {3, 0.3}, {0, 0.5}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.fraction);
    MtbAgentGroup mac(MTB_INTRACELLULAR);
    add(mac, ACTIVE, 5);
    if (c.dead > 0)
      add(mac, DEAD, c.dead);
    const Rand before = g_Rand;
    EXPECT_EQ(mac.disperse(DEAD, _grid, Pos2D(2, 2), c.fraction), c.dead);
    EXPECT_TRUE(g_Rand == before);
    EXPECT_EQ(mac.getCount(DEAD), 0.0);
    EXPECT_EQ(mac.getCount(ACTIVE), 5.0);
  }
  // Both states: the number of active bacteria destroyed is returned.
  MtbAgentGroup mac(MTB_INTRACELLULAR);
  add(mac, ACTIVE, 3);
  add(mac, DEAD, 2);
  EXPECT_EQ(mac.disperse(_grid, Pos2D(1, 1), 0.0), 3.0);
  EXPECT_EQ(mac.getCount(DEAD), 0.0);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      EXPECT_EQ(at(x, y)->getCount(ACTIVE) + at(x, y)->getCount(DEAD), 0.0);
}

TEST_F(MtbAgentGroupTest, DrugKillingIsOneTrialPerBacterium)
{
  MtbAgentGroup g;
  add(g, ACTIVE, 1);  // no drug entries: never killed, still one draw
  addDrugs(2);
  add(g, ACTIVE, 3);
  const Pos2D pos(1, 2);
  _drugs[1]->getCurrentGrid()->setFreeConcentration(pos, 4.0);
  g.getMtbList(ACTIVE)[2]->getAbxConcentrationList()[1]->setHasEffluxPumps(true);  // sees 0
  const std::vector<AntibioticSimulationGrid*> records;

  Rand copy = g_Rand;
  EXPECT_EQ(g.drugKillingExtraCellular(false, records, pos), 0.0);
  EXPECT_TRUE(g_Rand == copy);
  for (int k = 0; k < 4; ++k)
    copy.getReal();
  EXPECT_EQ(g.drugKillingExtraCellular(true, records, pos), 2.0);
  EXPECT_TRUE(g_Rand == copy);
  EXPECT_EQ(ids(g.getMtbList(ACTIVE)), std::vector<std::uint64_t>({0, 2}));
  EXPECT_EQ(ids(g.getMtbList(DEAD)), std::vector<std::uint64_t>({1, 3}));

  // In caseum the non-replicating C50 holds (here out of reach).
  MtbAgentGroup caseum(MTB_EXTRACELLULAR_NONREP);
  add(caseum, ACTIVE, 2);
  EXPECT_EQ(caseum.drugKillingExtraCellular(true, records, pos), 0.0);

  // Inside a macrophage the host's entry of the same index is read.
  MtbAgentGroup mac(MTB_INTRACELLULAR);
  add(mac, ACTIVE, 2);
  AntibioticConcentration first(_drugs[0].get());
  AntibioticConcentration second(_drugs[1].get());
  second.setConcentration(3.0);
  std::vector<AntibioticConcentration*> host{&first, &second};
  copy = g_Rand;
  copy.getReal();
  copy.getReal();
  EXPECT_EQ(mac.drugKillingIntraCellular(true, host), 2.0);
  EXPECT_TRUE(g_Rand == copy);
  EXPECT_EQ(mac.drugKillingIntraCellular(true, host), 0.0);  // empty: no draw
  EXPECT_TRUE(g_Rand == copy);

  // A host list shorter than a bacterium's: out of range after the first
  // (killed) bacterium; each bacterium stays in exactly one list.
  Mtb* shortList = add(mac, ACTIVE, 2);
  delete shortList->getAbxConcentrationList().back();
  shortList->getAbxConcentrationList().pop_back();
  first.setConcentration(3.0);
  host.pop_back();
  EXPECT_THROW(mac.drugKillingIntraCellular(true, host), std::out_of_range);
  EXPECT_EQ(mac.getCount(ACTIVE), 1.0);
  EXPECT_EQ(mac.getCount(DEAD), 3.0);
  EXPECT_EQ(mac.getMtbList(DEAD).back(), shortList);
}

TEST_F(MtbAgentGroupTest, CaseatedKillingKeepsItsProbability)
{
  params().Mtb_growthExtMtbBound = 8.0;
  MtbAgentGroup g(MTB_EXTRACELLULAR_NONREP);
  add(g, ACTIVE, 4);
  Rand copy = g_Rand;
  std::vector<std::uint64_t> survivors;
  for (std::uint64_t id = 0; id < 4; ++id)
    if (!(copy.getReal() < 0.5))
      survivors.push_back(id);
  EXPECT_EQ(g.caseatedKilling(), 4.0 - survivors.size());
  EXPECT_TRUE(g_Rand == copy);
  EXPECT_EQ(ids(g.getMtbList(ACTIVE)), survivors);

  // At or above the bound everyone dies, still one draw each.
  MtbAgentGroup full(MTB_EXTRACELLULAR_NONREP);
  add(full, ACTIVE, 8);
  copy = g_Rand;
  for (int k = 0; k < 8; ++k)
    copy.getReal();
  EXPECT_EQ(full.caseatedKilling(), 8.0);
  EXPECT_TRUE(g_Rand == copy);
  EXPECT_EQ(MtbAgentGroup().caseatedKilling(), 0.0);
  EXPECT_TRUE(g_Rand == copy);
}

TEST_F(MtbAgentGroupTest, LesionScalingFromTheBacteriaExtent)
{
  Stats stats(0, false, true, 0, 0);
  const std::pair<int, double> cases[] = {{0, 1.0}, {2, 1.0}, {100, 7.0}, {1000, 23.0}};
  for (const auto& c : cases)
  {
    stats.getMtbExtent()->setCompartmentCount(c.first);
    EXPECT_EQ(MtbAgentGroup::lesionScaling(stats), c.second) << c.first;
  }
}

TEST_F(MtbAgentGroupTest, GrowthCountsTheLivingAndLeavesOffspringAlone)
{
  Stats stats(0, false, true, 0, 0);
  Nutrients nutrients;
  MtbAgentGroup g;
  add(g, ACTIVE, 1, 0.1);   // id 0 starves
  add(g, ACTIVE, 1, 1.95);  // id 1 divides
  add(g, ACTIVE, 2, 1.0);   // ids 2 and 3 grow
  Rand copy = g_Rand;
  const std::vector<std::uint64_t> order = shuffled(ids(g.getMtbList(ACTIVE)), copy);
  copy.getReal();  // the side of the one division (no drugs: no mutation draws)
  g.extGrow(7, 0, nutrients, true, false, stats);
  EXPECT_TRUE(g_Rand == copy);
  EXPECT_EQ(stats.getTotStarveKill(), 1.0);
  EXPECT_EQ(stats.getFixedMtbCEQ(), 1.0);

  // Each saw the active count of its moment: the starved one no longer counts.
  std::vector<std::uint64_t> survivors;
  bool starvedBefore = false;
  for (std::uint64_t id : order)
  {
    if (id == 0)
    {
      starvedBefore = true;
      continue;
    }
    survivors.push_back(id);
    const Mtb* m = nullptr;
    for (const Mtb* a : g.getMtbList(ACTIVE))
      if (a->getID() == id)
        m = a;
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getStoredGrowthRate(), 0.05 * (1.0 - (starvedBefore ? 3.0 : 4.0) / 100.0)) << id;
  }
  // The daughter (id 4) comes last, ungrown.
  survivors.push_back(4);
  EXPECT_EQ(ids(g.getMtbList(ACTIVE)), survivors);
  EXPECT_EQ(ids(g.getMtbList(DEAD)), std::vector<std::uint64_t>({0}));
  EXPECT_EQ(g.getMtbList(ACTIVE).back()->getBirthTime(), 7);

  // An empty group draws nothing and adds zeros.
  MtbAgentGroup empty;
  const Rand before = g_Rand;
  empty.intGrow(8, nutrients, false, true, stats);
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(stats.getFixedMtbCEQ(), 1.0);
}

namespace
{
// Stats with all three histograms of four bins.
class MtbAgentGroupStatsTest : public MtbAgentGroupTest
{
protected:
  MtbAgentGroupStatsTest() : _stats(makeStats(4)) {}
  // The reserve histogram needs metabolic statistics, which need a bin.
  static Stats makeStats(int bins) { return Stats(bins, bins > 0, true, bins, bins); }

  // One bacterium of the given reserve and biomass; returns its bins (reserve, biomass).
  std::pair<int, int> bins(double reserve, double biomass)
  {
    params().Mtb_Agents_initialReserve = reserve;
    MtbAgentGroup g;
    add(g, ACTIVE, 1, biomass);
    Stats stats = makeStats(4);
    g.updateMtbStats(stats, stats.getMtbStatsExtra());
    std::pair<int, int> out(-1, -1);
    const MtbStats& extra = stats.getMtbStatsExtra();
    for (int b = 0; b < 4; ++b)
    {
      if (extra.getReserveRateFreq()[static_cast<std::size_t>(b)] == 1.0)
        out.first = b;
      if (extra.getBiomassRateFreq()[static_cast<std::size_t>(b)] == 1.0)
        out.second = b;
    }
    EXPECT_EQ(stats.getMtbStatsTotal().getReserveRateFreq(), extra.getReserveRateFreq());
    EXPECT_EQ(stats.getMtbStatsTotal().getBiomassRateFreq(), extra.getBiomassRateFreq());
    return out;
  }

  Stats _stats;
};
}  // namespace

TEST_F(MtbAgentGroupStatsTest, HistogramBinsStayInside)
{
  struct Case
  {
    double maxReserve, death, division;
    double reserve, biomass;
    int reserveBin, biomassBin;
  };
  const Case cases[] = {
      {2.0, 0.25, 2.0, 0.0, 1.125, 0, 2},    // reserve 0; biomass mid-range
      {2.0, 0.25, 2.0, 2.0, 2.0, 3, 3},      // the upper ends fall into the last bins
      {2.0, 0.25, 2.0, 0.7, 0.1, 1, 0},      // biomass below the death threshold: bin 0
      {0.0, 0.25, 2.0, 0.5, 1.0, 3, 1},      // no reserve range: the last bin
      {2.0, 1.0, 1.0, 0.5, 1.0, 1, 0},       // equal thresholds, biomass on them: bin 0
      {2.0, 1.0, 1.0, 0.5, 1.5, 1, 3},       // and above them: the last bin
      {2.0, 0.25, 2.0, -1.0, -2.0, 0, 0},    // negative values: bin 0
      {2.0, 0.25, 2.0, 1e300, 1e300, 3, 3},  // far above: the last bin
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.reserve << " " << c.biomass << " " << c.maxReserve << " " << c.death);
    params().Mtb_Agents_maxReserve = c.maxReserve;
    params().Mtb_Agents_deathThreshold = c.death;
    params().Mtb_Agents_divisionThreshold = c.division;
    EXPECT_EQ(bins(c.reserve, c.biomass), std::make_pair(c.reserveBin, c.biomassBin));
  }
}

TEST_F(MtbAgentGroupStatsTest, OnlyTheActiveAreCountedAndOnlyWithBins)
{
  MtbAgentGroup g;
  add(g, ACTIVE, 2);
  add(g, DEAD, 5);
  MtbStats& extra = _stats.getMtbStatsExtra();
  const double mid = (extra.getMinGrowthRate() + extra.getMaxGrowthRate()) / 2;
  for (Mtb* m : g.getMtbList(ACTIVE))
    m->setStoredGrowthRate(mid);
  g.updateMtbStats(_stats, extra);
  EXPECT_EQ(extra.getReserveStats().count(), 2u);
  EXPECT_EQ(extra.getBiomassStats().count(), 2u);
  EXPECT_EQ(extra.getGrowthRateStats().count(), 2u);
  EXPECT_EQ(extra.getBiomassStats().sum(), 2.0);
  EXPECT_EQ(_stats.getMtbStatsTotal().getGrowthRateStats().count(), 2u);
  double inBins = 0.0;
  for (double f : extra.getGrowthRateFreq())
    inBins += f;
  EXPECT_EQ(inBins, 2.0);

  Stats none = makeStats(0);
  g.updateMtbStats(none, none.getMtbStatsIntra());
  EXPECT_EQ(none.getMtbStatsIntra().getReserveStats().count(), 0u);
  EXPECT_EQ(none.getMtbStatsTotal().getBiomassStats().count(), 0u);
  EXPECT_EQ(none.getMtbStatsTotal().getGrowthRateStats().count(), 0u);
}

TEST_F(MtbAgentGroupStatsTest, GrowthRateOutsideTheRangeWarnsByName)
{
  MtbAgentGroup g;
  add(g, ACTIVE, 1);
  MtbStats& extra = _stats.getMtbStatsExtra();
  const double max = extra.getMaxGrowthRate();
  g.getMtbList(ACTIVE)[0]->setStoredGrowthRate(max + 4 * (max - extra.getMinGrowthRate()));
  testing::internal::CaptureStderr();
  g.updateMtbStats(_stats, extra);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("MtbAgentGroup::updateMtbStats, Warning: mtb growth rate  = ", 0), 0u) << err;
  EXPECT_NE(err.find(" higher than " + extra.getName() + " growth rate max = "), std::string::npos);
  EXPECT_NE(err.find(", idx: 20\n"), std::string::npos) << err;
  EXPECT_EQ(extra.getGrowthRateFreq()[3], 1.0);
  EXPECT_EQ(MtbGroup::warningCount, 2);  // the total record warns separately
}

namespace
{
struct Flags
{
  bool resistant, compensated, pumps;
};

// Counter totals of one drug record, in a fixed order.
std::vector<int> counters(const AntibioticSimulationGrid& d)
{
  return {d.getResistant().getTotMtb(),
          d.getCompensatedResistant().getTotMtb(),
          d.getMdr().getTotMtb(),
          d.getMdrCompensatedResistant().getTotMtb(),
          d.getMdrDoubleCompensatedResistant().getTotMtb(),
          d.getEffluxInduced().getTotMtb(),
          d.getDoubleEffluxInduced().getTotMtb()};
}
}  // namespace

TEST_F(MtbAgentGroupTest, ResistanceAndEffluxCounters)
{
  struct Case
  {
    const char* name;
    std::vector<Flags> entries;
    std::vector<std::vector<int>> expected;  // per drug, in the order of counters()
  };
  const Case cases[] = {
      {"none", {{false, false, false}, {false, false, false}}, {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}}},
      {"one resistant and compensated, one pump",
       {{true, true, true}, {false, false, false}},
       {{1, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0}}},
      {"both resistant, the second compensated, both pumps",
       {{true, false, true}, {true, true, true}},
       {{0, 0, 1, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0, 1}}},
      {"both resistant and compensated",
       {{true, true, false}, {true, true, false}},
       {{0, 0, 1, 0, 1, 0, 0}, {0, 0, 1, 0, 1, 0, 0}}},
      {"one drug, resistant", {{true, false, false}}, {{0, 0, 1, 0, 0, 0, 0}}},
      {"one drug, resistant and compensated, pumps", {{true, true, true}}, {{0, 0, 1, 0, 1, 0, 1}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    _grid.getAntibioticSimulationGridList().clear();
    _drugs.clear();
    addDrugs(static_cast<int>(c.entries.size()));
    MtbAgentGroup g(MTB_EXTRACELLULAR_NONREP);
    Mtb* m = add(g, ACTIVE, 1);
    for (std::size_t i = 0; i < c.entries.size(); ++i)
    {
      AntibioticConcentration& e = *m->getAbxConcentrationList()[i];
      e.setIsGeneticallyResistant(c.entries[i].resistant);
      e.setHasCompensatoryMutation(c.entries[i].compensated);
      e.setHasEffluxPumps(c.entries[i].pumps);
    }
    add(g, DEAD, 1);  // the dead are never counted
    for (AntibioticConcentration* e : g.getMtbList(DEAD)[0]->getAbxConcentrationList())
      e->setIsGeneticallyResistant(true);
    g.updateResistantCounts();
    g.updateEffluxCounts();
    for (std::size_t i = 0; i < c.entries.size(); ++i)
      EXPECT_EQ(counters(*_drugs[i]), c.expected[i]) << i;
    // By location: caseum counts as extracellular and non-replicating.
    EXPECT_EQ(_drugs[0]->getMdr().getNonrepExtMtb(), _drugs[0]->getMdr().getExtMtb());
    EXPECT_EQ(_drugs[0]->getMdr().getIntMtb(), 0);
  }

  // The cumulative pass goes to each bacterium.
  MtbAgentGroup g(MTB_INTRACELLULAR);
  Mtb* m = add(g, ACTIVE, 1);
  m->getAbxConcentrationList()[0]->setIsGeneticallyResistant(true);
  g.updateCumulativeResistantCounts();
  EXPECT_EQ(_drugs[0]->getCumMdr().getIntMtb(), 1);
}

TEST_F(MtbAgentGroupTest, EffluxPumpsOnlyWhileDrugsAreActive)
{
  addDrugs(1);
  _drugs[0]->setMinEffluxInduction(0.5);
  _drugs[0]->setMaxEffluxInduction(1.0);
  params().Drugs_effluxInductionStatInterval = 1;
  MtbAgentGroup g(MTB_INTRACELLULAR);
  Mtb* m = add(g, ACTIVE, 1);
  AntibioticConcentration host(_drugs[0].get());
  host.setConcentration(Mtb::ec90(0.5, 1.0));  // at the upper band end
  std::vector<AntibioticConcentration*> hostList{&host};
  g.updateEffluxPumpsIntracellular(false, 0, hostList);
  EXPECT_FALSE(m->getAbxConcentrationList()[0]->getTimeInEffluxInducingRange()[0]);
  g.updateEffluxPumpsIntracellular(true, 0, hostList);
  EXPECT_TRUE(m->getAbxConcentrationList()[0]->getTimeInEffluxInducingRange()[0]);
}

TEST_F(MtbAgentGroupTest, CloneCopiesEveryBacterium)
{
  addDrugs(1);
  MtbAgentGroup g(MTB_EXTRACELLULAR_NONREP);
  add(g, ACTIVE, 2);
  add(g, DEAD, 1);
  std::unique_ptr<MtbGroup> c(g.clone());
  ASSERT_TRUE(dynamic_cast<MtbAgentGroup*>(c.get()));
  EXPECT_EQ(c->getGroupType(), MtbGroup::MTB_AGENTS);
  EXPECT_EQ(c->getLocation(), MTB_EXTRACELLULAR_NONREP);
  EXPECT_EQ(ids(c->getMtbList(ACTIVE)), ids(g.getMtbList(ACTIVE)));
  EXPECT_EQ(ids(c->getMtbList(DEAD)), ids(g.getMtbList(DEAD)));
  EXPECT_NE(c->getMtbList(ACTIVE)[0], g.getMtbList(ACTIVE)[0]);
  EXPECT_NE(c->getMtbList(ACTIVE)[0]->getAbxConcentrationList()[0],
            g.getMtbList(ACTIVE)[0]->getAbxConcentrationList()[0]);
  g.killAll();
  g.decay();
  EXPECT_EQ(c->getCount(ACTIVE), 2.0);

  // Tracking marks whatever list it is given.
  c->setMtbTracking(c->getMtbList(DEAD), true);
  EXPECT_TRUE(c->getMtbList(DEAD)[0]->getMtbTracking());
  EXPECT_FALSE(c->getMtbList(ACTIVE)[0]->getMtbTracking());
}

TEST_F(MtbAgentGroupTest, DrugEntriesRepointedAtACopysRecords)
{
  addDrugs(2);
  MtbAgentGroup g;
  add(g, ACTIVE, 2);
  add(g, DEAD, 1);
  std::unique_ptr<MtbGroup> c(g.clone());
  AntibioticSimulationGrid a(Pos2D(4, 4));
  AntibioticSimulationGrid b(Pos2D(4, 4));
  MtbAgentGroup::repointDrugEntries(*c, {&a, &b});
  for (MtbGroup::State s : {ACTIVE, DEAD})
    for (const Mtb* m : c->getMtbList(s))
    {
      EXPECT_EQ(m->getAbxConcentrationList()[0]->getAbxgrid(), &a);
      EXPECT_EQ(m->getAbxConcentrationList()[1]->getAbxgrid(), &b);
    }
  EXPECT_EQ(g.getMtbList(DEAD)[0]->getAbxConcentrationList()[1]->getAbxgrid(), _drugs[1].get());

  testing::internal::CaptureStderr();
  EXPECT_EQ(errorOf([&] { MtbAgentGroup::repointDrugEntries(*c, {&a}); }), "Fatal error");
  EXPECT_NE(testing::internal::GetCapturedStderr().find(" has size 2, which does not match"), std::string::npos);
}

TEST_F(MtbAgentGroupTest, GridMakesAgentGroupsByCaseation)
{
  // The fixture's grid was built with a caseation threshold of 0: all caseum.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
    {
      ASSERT_TRUE(dynamic_cast<MtbAgentGroup*>(at(x, y)));
      EXPECT_EQ(at(x, y)->getLocation(), MTB_EXTRACELLULAR_NONREP);
      EXPECT_EQ(at(x, y)->getCount(ACTIVE), 0.0);
    }
  params().Core_nrKillingsCaseation = 10;
  const Rand before = g_Rand;
  YbGrid big(Pos2D(100, 100), 2, true, true, false);
  GroupsOwner owner(big);
  EXPECT_TRUE(g_Rand == before);
  YbGrid copy(big);
  GroupsOwner copyOwner(copy);
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 100; ++y)
    {
      MtbGroup* g = big.getExtMtb(Pos2D(x, y));
      g->inc(ACTIVE, (x + y) % 3, big);
      copy.setExtMtb(Pos2D(x, y), g->clone());
    }
  EXPECT_EQ(copy.getExtMtb(Pos2D(99, 98))->getCount(ACTIVE), 2.0);
  EXPECT_EQ(copy.getExtMtb(Pos2D(99, 98))->getLocation(), MTB_EXTRACELLULAR);
}
