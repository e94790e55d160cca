#include "model/mtb/mtbnumbergroup.h"

#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/nutrients.h"
#include "model/stats/mtbstats.h"
#include "model/stats/stats.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/model/mtb/mtbnumbergrouptestsupport.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace mtbnumbertest;

namespace
{
// Records what the composite operations hand to the reserve hooks.
class HookedGroup : public MtbNumberGroup
{
public:
  HookedGroup(double active, double dead)
  {
    mtb[0] = active;
    mtb[1] = dead;
  }
  void transferReserveTo(MtbGroup* dest, double fraction) override
  {
    lastTo = dest;
    toFractions.push_back(fraction);
  }
  void transferReserveFrom(MtbGroup* source, double fraction) override
  {
    lastFrom = source;
    fromFraction = fraction;
  }
  void decRes(double amount) override { decResAmounts.push_back(amount); }
  double getResCount() const override { return 3.5; }

  MtbGroup* lastTo = nullptr;
  MtbGroup* lastFrom = nullptr;
  std::vector<double> toFractions;
  double fromFraction = -1.0;
  std::vector<double> decResAmounts;
};

// A 4 x 4 grid with one count group per compartment, freed at the end.
class MtbDisperseTest : public MtbNumberGroupTest
{
protected:
  MtbDisperseTest() : _grid(Pos2D(4, 4), 2, false, false, false), _owner(_grid) {}

  double at(int x, int y, MtbGroup::State s = ACTIVE) const { return _grid.getExtMtb(Pos2D(x, y))->getCount(s); }
  double total(MtbGroup::State s) const
  {
    double sum = 0.0;
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y)
        sum += at(x, y, s);
    return sum;
  }
  // The compartments that the shuffle of a copy of g_Rand puts first.
  std::vector<Pos2D> shuffledTargets(Rand& copy, const Pos2D& pos, int k) const
  {
    int cells[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 1; i < 9; ++i)
      std::swap(cells[i], cells[copy.getInt(0, i)]);
    std::vector<Pos2D> out;
    for (int c = 0; c < k; ++c)
      out.emplace_back((pos.x + cells[c] / 3 - 1 + 4) % 4, (pos.y + cells[c] % 3 - 1 + 4) % 4);
    return out;
  }

  YbGrid _grid;
  GroupsOwner _owner;
};
}  // namespace

TEST_F(MtbNumberGroupTest, KillingLeavesAtLeastOneOrNone)
{
  struct Case
  {
    double active;
    double n;
    double killed;
    double left;
  };
  const Case cases[] = {
      {1.2, 0.5, 1.2, 0.0},  // 0.7 would remain
      {1.2, 0.2, 0.2, 1.0}, {5.0, 5.0, 5.0, 0.0}, {5.0, 7.0, 5.0, 0.0}, {5.0, 4.0, 4.0, 1.0}, {0.0, 1.0, 0.0, 0.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.active);
    SCOPED_TRACE(c.n);
    MtbNumberGroup g = counts(c.active, 2.0);
    EXPECT_EQ(g.kill(c.n), c.killed);
    EXPECT_EQ(g.getCount(ACTIVE), c.left);
    EXPECT_EQ(g.getCount(DEAD), 2.0 + c.killed);
  }
  MtbNumberGroup g = counts(3.25, 1.0);
  EXPECT_EQ(g.killAll(), 3.25);
  EXPECT_EQ(g.getCount(ACTIVE), 0.0);
  EXPECT_EQ(g.getCount(DEAD), 4.25);
  EXPECT_EQ(g.getBiomassCount(), 0.0);
  EXPECT_EQ(g.getResCount(), 0.0);
}

TEST_F(MtbNumberGroupTest, IntracellularGrowth)
{
  struct Case
  {
    const char* what;
    double active;
    double rate;
    int time;
    double left;
    double starved;
    double fixed;
  };
  const Case cases[] = {
      {"grows", 10.0, 0.1, 0, 11.0, 0.0, 1.0},
      {"shrinks", 10.0, -0.1, 0, 9.0, 1.0, 0.0},
      {"grows to 0.6 and starves", 0.5, 0.2, 0, 0.0, 0.6, 0.0},
      {"0.6 without growth starves", 0.6, 0.0, 0, 0.0, 0.6, 0.0},
      {"empty", 0.0, 0.1, 0, 0.0, 0.0, 0.0},
      // Adaptive immunity from 10 + 0.5: at step 10 not yet (an integer delay would be 0).
      {"before the factor", 10.0, 0.2, 10, 12.0, 0.0, 2.0},
      {"after the factor", 10.0, 0.2, 11, 11.0, 0.0, 1.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Stats stats = makeStats();
    MtbNumberGroup g = counts(c.active, 0.0, c.rate, MTB_INTRACELLULAR);
    const Rand before = g_Rand;
    g.intGrow(c.time, _nutrients, true, true, stats);
    EXPECT_TRUE(g_Rand == before);
    EXPECT_EQ(g.getCount(ACTIVE), c.left);
    EXPECT_EQ(g.getCount(DEAD), c.starved);
    EXPECT_EQ(stats.getTotStarveKill(), c.starved);
    EXPECT_EQ(stats.getFixedMtbCEQ(), c.fixed);
  }
}

TEST_F(MtbNumberGroupTest, ExtracellularGrowthByBoundAndCaseation)
{
  struct Case
  {
    const char* what;
    double active;
    int caseated;
    double rate;  // the rate the law gives
  };
  const double f = 1.0 - 10.0 / 100.0;
  const Case cases[] = {
      {"below the first threshold", 10.0, 1, 0.1 * f},
      {"between the thresholds", 10.0, 3, (0.1 / 3) * f},
      {"at the second threshold", 10.0, 5, 0.0},
      {"caseated", 10.0, 9, 0.0},
      {"at the bound", 100.0, 0, 0.0},
      {"above the bound", 150.0, 0, 0.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Stats stats = makeStats();
    MtbNumberGroup g = counts(c.active, 0.0, 0.1);
    g.extGrow(0, c.caseated, _nutrients, true, true, stats);
    const double grown = c.active + c.rate * c.active;
    EXPECT_EQ(g.getCount(ACTIVE), grown);
    EXPECT_EQ(stats.getFixedMtbCEQ(), grown - c.active);  // the increase, not the rate times the count
  }

  // A zero first threshold with no caseated neighbour divides by one, not by zero.
  params().Mtb_Numbers_growthRateExtMtbCaseated = 0;
  Stats stats = makeStats();
  MtbNumberGroup g = counts(10.0, 0.0, 0.1);
  g.extGrow(0, 0, _nutrients, false, false, stats);
  EXPECT_EQ(g.getCount(ACTIVE), 10.0 + (0.1 / 1) * f * 10.0);
  MtbNumberGroup two = counts(10.0, 0.0, 0.1);
  two.extGrow(0, 2, _nutrients, false, false, stats);
  EXPECT_EQ(two.getCount(ACTIVE), 10.0 + (0.1 / 2) * f * 10.0);
}

TEST_F(MtbNumberGroupTest, TransfersMoveCounts)
{
  MtbNumberGroup a = counts(3.0, 1.0);
  MtbNumberGroup b = counts(0.5, 0.0);
  a.transferTo(ACTIVE, &b, 5.0);  // more than held
  EXPECT_EQ(a.getCount(ACTIVE), 0.0);
  EXPECT_EQ(b.getCount(ACTIVE), 3.5);
  b.transferFrom(DEAD, &a, 0.25);
  EXPECT_EQ(a.getCount(DEAD), 0.75);
  EXPECT_EQ(b.getCount(DEAD), 0.25);
  b.transferFrom(DEAD, &a, 9.0);
  EXPECT_EQ(a.getCount(DEAD), 0.0);
  EXPECT_EQ(b.getCount(DEAD), 1.0);

  MtbNumberGroup mac = counts(0.0, 0.0, 0.0, MTB_INTRACELLULAR);
  MtbNumberGroup ext = counts(4.0, 2.0);
  mac.uptake(&ext, 1.5);
  EXPECT_EQ(mac.getCount(ACTIVE), 1.5);
  EXPECT_EQ(ext.getCount(ACTIVE), 2.5);
  mac.release(DEAD, &ext, 1.0);  // holds none: moves none
  EXPECT_EQ(ext.getCount(DEAD), 2.0);
  mac.release(ACTIVE, &ext, 0.5);
  EXPECT_EQ(mac.getCount(ACTIVE), 1.0);
  EXPECT_EQ(ext.getCount(ACTIVE), 3.0);
  mac.inc(DEAD, 0.75);
  mac.releaseAll(&ext);
  EXPECT_EQ(mac.getCount(ACTIVE), 0.0);
  EXPECT_EQ(mac.getCount(DEAD), 0.0);
  EXPECT_EQ(ext.getCount(ACTIVE), 4.0);
  EXPECT_EQ(ext.getCount(DEAD), 2.75);
}

TEST_F(MtbNumberGroupTest, CompositeOperationsCallTheReserveHooks)
{
  HookedGroup mac(4.0, 1.0);
  HookedGroup ext(8.0, 0.0);
  mac.uptake(&ext, 2.0);
  EXPECT_EQ(mac.lastFrom, &ext);
  EXPECT_EQ(mac.fromFraction, 2.0 / 8.0);
  mac.release(DEAD, &ext, 1.5);  // the share is of the active count
  EXPECT_EQ(mac.lastTo, &ext);
  EXPECT_EQ(mac.toFractions.back(), 1.5 / 6.0);
  mac.releaseAll(&ext);
  EXPECT_EQ(mac.toFractions.back(), 1.0);
  EXPECT_EQ(ext.getCount(ACTIVE), 12.0);
}

TEST_F(MtbNumberGroupTest, DecayKeepsItsFractionOfTheDead)
{
  const double rates[] = {1.0, 0.5, 0.0};
  for (double rate : rates)
  {
    params().Mtb_Numbers_decayRate = rate;
    MtbNumberGroup g = counts(2.0, 6.0);
    g.decay();
    EXPECT_EQ(g.getCount(DEAD), 6.0 * rate);
    EXPECT_EQ(g.getCount(ACTIVE), 2.0);
  }
}

TEST_F(MtbNumberGroupTest, CaseatedKillingDrawsOncePerCall)
{
  // p = A / 100: 1.0 always kills, 0.0 never does (a draw is never below 0).
  struct Case
  {
    double active;
    double killed;
  };
  const Case cases[] = {{100.0, 0.1 * 100.0 * 1.0}, {0.0, 0.0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.active);
    MtbNumberGroup g = counts(c.active, 0.0, 0.0, MTB_EXTRACELLULAR_NONREP);
    Rand expected = g_Rand;
    expected.getReal();
    EXPECT_EQ(g.caseatedKilling(), c.killed);
    EXPECT_TRUE(g_Rand == expected);
    EXPECT_EQ(g.getCount(ACTIVE), c.active - c.killed);
  }
  // p = 0.5 against the draw itself.
  MtbNumberGroup g = counts(50.0);
  Rand copy = g_Rand;
  const double u = copy.getReal();
  EXPECT_EQ(g.caseatedKilling(), 0.5 >= u ? 0.1 * 50.0 * 0.5 : 0.0);
  EXPECT_TRUE(g_Rand == copy);
}

TEST_F(MtbNumberGroupTest, CloneSharesNothing)
{
  MtbNumberGroup g = counts(5.0, 2.0, 0.125, MTB_INTRACELLULAR);
  std::unique_ptr<MtbGroup> c(g.clone());
  g.kill(1.0);
  g.setLocation(MTB_EXTRACELLULAR);
  EXPECT_EQ(c->getGroupType(), MtbGroup::MTB_NUMBERS);
  EXPECT_EQ(c->getLocation(), MTB_INTRACELLULAR);
  EXPECT_EQ(c->getCount(ACTIVE), 5.0);
  EXPECT_EQ(c->getCount(DEAD), 2.0);
  EXPECT_EQ(c->getGrowthRate(Nutrients(1.0, 2.0, 3.0), false, 8e-12), 0.125);
  EXPECT_NE(&c->getMtbList(ACTIVE), &g.getMtbList(ACTIVE));
  EXPECT_TRUE(c->getMtbList(ACTIVE).empty());
  EXPECT_TRUE(static_cast<const MtbGroup&>(*c).getMtbList(DEAD).empty());
}

TEST_F(MtbDisperseTest, AllNineCellsWhenNineOrMoreGo)
{
  MtbNumberGroup mac = counts(20.0, 0.0, 0.0, MTB_INTRACELLULAR);
  const Rand before = g_Rand;
  EXPECT_EQ(mac.disperse(ACTIVE, _grid, Pos2D(0, 0), 1.0), 0.0);
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(mac.getCount(ACTIVE), 0.0);
  // The block around (0, 0) wraps to rows and columns 3, 0 and 1.
  const int rows[] = {3, 0, 1};
  for (int x : rows)
    for (int y : rows)
      EXPECT_EQ(at(x, y), 2.2222222222222223) << x << "," << y;
  EXPECT_EQ(at(2, 2), 0.0);
  EXPECT_DOUBLE_EQ(total(ACTIVE), 20.0);

  // Half of 20 is still ten: nine cells of 10 / 9, ten kept.
  MtbNumberGroup half = counts(20.0);
  EXPECT_EQ(half.disperse(ACTIVE, _grid, Pos2D(2, 2), 0.5), 10.0);
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(at(2, 2), 10.0 / 9);
  EXPECT_EQ(half.getCount(ACTIVE), 0.0);
}

TEST_F(MtbDisperseTest, FewerCellsAreChosenByEightDraws)
{
  struct Case
  {
    double count;
    int cells;
    double each;
  };
  const Case cases[] = {{5.0, 5, 1.0}, {0.3, 1, 0.3}, {8.5, 8, 8.5 / 8}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.count);
    MtbNumberGroup sink;
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y)
        _grid.getExtMtb(Pos2D(x, y))->transferTo(DEAD, &sink, 1e9);
    MtbNumberGroup mac = counts(0.0, c.count, 0.0, MTB_INTRACELLULAR);
    Rand copy = g_Rand;
    const std::vector<Pos2D> targets = shuffledTargets(copy, Pos2D(1, 2), c.cells);
    EXPECT_EQ(mac.disperse(DEAD, _grid, Pos2D(1, 2), 1.0), 0.0);
    EXPECT_TRUE(g_Rand == copy);
    for (const Pos2D& p : targets)
      EXPECT_EQ(at(p.x, p.y, DEAD), c.each) << p;
    EXPECT_EQ(total(DEAD), c.cells * c.each);
  }
}

TEST_F(MtbDisperseTest, BothStatesAndTheEdgeCases)
{
  // Fraction 0: the state empties and the caller takes all of it.
  MtbNumberGroup keep = counts(7.0, 3.0);
  const Rand before = g_Rand;
  EXPECT_EQ(keep.disperse(_grid, Pos2D(0, 0), 0.0), 7.0);
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(keep.getCount(ACTIVE), 0.0);
  EXPECT_EQ(keep.getCount(DEAD), 0.0);
  EXPECT_EQ(total(ACTIVE) + total(DEAD), 0.0);

  // An empty group changes nothing and draws nothing.
  MtbNumberGroup empty = counts(0.0);
  EXPECT_EQ(empty.disperse(_grid, Pos2D(0, 0), 0.5), 0.0);
  EXPECT_TRUE(g_Rand == before);

  // Both states over fewer than nine cells: eight draws each, the active rest returned.
  MtbNumberGroup g = counts(4.0, 2.0);
  Rand copy = g_Rand;
  for (int k = 0; k < 16; ++k)
    copy.getInt(0, 1 + k % 8);
  EXPECT_EQ(g.disperse(_grid, Pos2D(3, 3), 0.5), 2.0);
  EXPECT_TRUE(g_Rand == copy);
  EXPECT_EQ(total(ACTIVE), 2.0);
  EXPECT_EQ(total(DEAD), 1.0);
}

TEST_F(MtbDisperseTest, ActiveDispersalCarriesTheReserve)
{
  HookedGroup mac(20.0, 0.0);
  mac.disperse(ACTIVE, _grid, Pos2D(1, 1), 1.0);
  ASSERT_EQ(mac.toFractions.size(), 9u);
  // Each share against what was left before it went.
  double left = 20.0;
  for (double f : mac.toFractions)
  {
    EXPECT_EQ(f, (20.0 / 9) / left);
    left -= 20.0 / 9;
  }
  EXPECT_EQ(mac.lastTo, _grid.getExtMtb(Pos2D(2, 2)));
  ASSERT_EQ(mac.decResAmounts.size(), 1u);
  EXPECT_EQ(mac.decResAmounts[0], 3.5);
}

namespace
{
// Two drug records of a 4 x 4 grid with the shipped INH and RIF constants.
class MtbDrugKillingTest : public MtbNumberGroupTest
{
protected:
  MtbDrugKillingTest() : _inh(Pos2D(4, 4)), _rif(Pos2D(4, 4)), _drugs{&_inh, &_rif}
  {
    set(_inh, 0.15, 0.04, 5.0, 0.02, 0.1);
    set(_rif, 0.1, 0.2, 1.0, 0.05, 0.3);
  }
  static void set(AntibioticSimulationGrid& d, double extra, double c50Extra, double c50Nonrep, double intra,
                  double c50Intra)
  {
    d.setExtraActivity(extra);
    d.setC50Extra(c50Extra);
    d.setC50Nonrep(c50Nonrep);
    d.setHillExtra(1.0);
    d.setIntraActivity(intra);
    d.setC50Intra(c50Intra);
    d.setHillIntra(1.0);
  }
  static double emax(double e, double c, double c50) { return e * c / (c50 + c); }

  AntibioticSimulationGrid _inh;
  AntibioticSimulationGrid _rif;
  std::vector<AntibioticSimulationGrid*> _drugs;
};
}  // namespace

TEST_F(MtbDrugKillingTest, TheStrongestDrugDecidesInACompartment)
{
  const Pos2D pos(2, 3);
  _inh.getCurrentGrid()->setFreeConcentration(pos, 0.04);
  _rif.getCurrentGrid()->setFreeConcentration(pos, 0.2);
  _inh.getCurrentGrid()->setFreeConcentration(Pos2D(3, 2), 50.0);  // elsewhere: not read

  MtbNumberGroup off = counts(100.0);
  EXPECT_EQ(off.drugKillingExtraCellular(false, _drugs, pos), 0.0);
  EXPECT_EQ(off.getCount(ACTIVE), 100.0);

  MtbNumberGroup g = counts(100.0);
  EXPECT_EQ(g.drugKillingExtraCellular(true, _drugs, pos), emax(0.15, 0.04, 0.04) * 100.0);
  EXPECT_NEAR(g.getCount(DEAD), 7.5, 1e-12);  // not 7.5 + 5.0

  // In caseum the non-replicating C50 applies: RIF is now the stronger.
  MtbNumberGroup caseum = counts(100.0, 0.0, 0.0, MTB_EXTRACELLULAR_NONREP);
  EXPECT_EQ(caseum.drugKillingExtraCellular(true, _drugs, pos), emax(0.1, 0.2, 1.0) * 100.0);

  // No drug anywhere, and a zero C50 with no drug, kill nothing (and make no NaN).
  _inh.setC50Extra(0.0);
  MtbNumberGroup clean = counts(100.0);
  EXPECT_EQ(clean.drugKillingExtraCellular(true, _drugs, Pos2D(0, 0)), 0.0);
  EXPECT_EQ(clean.getCount(ACTIVE), 100.0);
}

TEST_F(MtbDrugKillingTest, TheStrongestDrugDecidesInAMacrophage)
{
  AntibioticConcentration inh(&_inh);
  AntibioticConcentration rif(&_rif);
  inh.setConcentration(0.1);
  rif.setConcentration(0.3);
  const std::vector<AntibioticConcentration*> amounts{&inh, &rif};

  MtbNumberGroup off = counts(100.0, 0.0, 0.0, MTB_INTRACELLULAR);
  EXPECT_EQ(off.drugKillingIntraCellular(false, amounts), 0.0);

  MtbNumberGroup g = counts(100.0, 0.0, 0.0, MTB_INTRACELLULAR);
  EXPECT_EQ(g.drugKillingIntraCellular(true, amounts), emax(0.05, 0.3, 0.3) * 100.0);
  EXPECT_NEAR(g.getCount(ACTIVE), 97.5, 1e-12);

  // A killing that would leave less than one bacterium kills them all.
  MtbNumberGroup few = counts(1.02, 0.0, 0.0, MTB_INTRACELLULAR);
  rif.setConcentration(1e6);
  EXPECT_EQ(few.drugKillingIntraCellular(true, amounts), 1.02);
}
