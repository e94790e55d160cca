/*
 * Pins down the behaviour of a group that holds each bacterium as an object in an active or a dead
 * list: creation, killing, decay, transfers, dispersal, drug and caseum killing, growth and
 * cloning. Most cases copy the global generator g_Rand, replay on the copy the draws an operation
 * should make, run the operation and compare the two generators, so the number, kind and order of
 * draws are part of what is tested. The copy must therefore be taken after the bacteria are added,
 * because creating them draws too. Cases share the fixture's grid, drug records and parameters,
 * and the expected ids follow the order in which bacteria were created.
 */
#include "model/mtb/mtbagentgroup.h"

#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/nutrients.h"
#include "model/stats/stats.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/model/mtb/mtbagentgrouptestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

using namespace mtbagenttest;

TEST_F(MtbAgentGroupTest, NewBacteriaAndTheirDraws)
{
  // The copy is advanced through the whole test and never taken afresh, so one surplus or missing
  // draw in an early step also fails the later comparisons.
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
  // 2.7 truncates to 2, which accounts for the two skipped bacteria above; 0.9 truncates to 0 and
  // adds no draws.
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
  // The mean stays at 1.0 for the rest of this test, so a generator comparison added further down
  // would have to skip the extra draw as well.
  skipNewMtb(expected, true);
  expected.getReal(0.01, 0.03);
  MtbAgentGroup one(1, true, 0.01, 0.03, 0.02, 0, _grid, MTB_EXTRACELLULAR);
  EXPECT_TRUE(g_Rand == expected);

  // Without randomising, the rate minus one is stored; the group reports the mean.
  MtbAgentGroup fixed(2, false, 0.01, 0.03, 0.02, 0, _grid, MTB_EXTRACELLULAR);
  // The expected value is written as the same subtraction, so rounding matches and exact equality
  // holds; the mean of two equal values leaves it unchanged.
  EXPECT_EQ(fixed.getGrowthRate(Nutrients(), true, 0.0), 0.02 - 1.0);
  // An empty group has no mean to take and reports 0 rather than the NaN of 0 / 0.
  EXPECT_EQ(MtbAgentGroup().getGrowthRate(Nutrients(), true, 0.0), 0.0);
  EXPECT_EQ(MtbAgentGroup().getLocation(), MTB_EXTRACELLULAR);
}

TEST_F(MtbAgentGroupTest, SumsOverTheActiveOnly)
{
  MtbAgentGroup g;
  add(g, ACTIVE, 2, 1.5);
  add(g, DEAD, 3, 7.0);
  EXPECT_EQ(g.getBiomassCount(), 3.0);
  // The fixture gives each new bacterium a reserve of 0.5: the two active ones make 1.0, and the
  // three dead would add another 1.5 if they were counted.
  EXPECT_EQ(g.getResCount(), 1.0);
  g.getMtbList(ACTIVE)[0]->setStoredGrowthRate(0.25);
  g.getMtbList(ACTIVE)[1]->setStoredGrowthRate(0.75);
  g.getMtbList(DEAD)[0]->setStoredGrowthRate(9.0);
  // (0.25 + 0.75) / 2 = 0.5; the 9.0 stored on a dead bacterium must enter neither the sum nor the
  // divisor.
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
  // A number of 0 or less kills none but still shuffles, 2.9 truncates to 2, and a number that
  // reaches the list's size (4 or 9 of 4) kills everyone without shuffling. Moving the shuffle
  // behind an early return would change every later draw of a simulation.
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
      // Killing starts the clock at the fixture's decay time of 3.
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
  // Two calls took the clock from 3 to 1; the third call would delete them.
  EXPECT_EQ(g.getMtbList(DEAD)[0]->getDecayClock(), 1);
  // The clock is set at the kill, so the new value reaches only the bacterium killed next. The two
  // older ones go at the same call, because their clocks run out from 1.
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
  // In the first row 2 of 5 move, the destination then holds 1 + 2 = 3, and 2 of those go back.
  // 1e9 is capped by each list in turn: 5, then 1 + 5 = 6. Negative numbers and fractions below 1
  // move none, yet the source list is still shuffled.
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
    // The tail of the shuffled list arrives in its own order, unlike in kill, which reverses it.
    expected.insert(expected.end(), order.end() - static_cast<std::ptrdiff_t>(c.moved), order.end());
    from.transferTo(DEAD, &to, c.n);
    EXPECT_TRUE(g_Rand == copy);
    EXPECT_EQ(ids(to.getMtbList(DEAD)), expected);
    EXPECT_EQ(from.getCount(DEAD), 5.0 - c.moved);
    // These were created dead rather than killed, so their clock is 0; a transfer that restarted
    // it would show the decay time of 3 here.
    EXPECT_EQ(to.getMtbList(DEAD).back()->getDecayClock(), 0);  // clocks travel unchanged

    // transferFrom shuffles the source; uptake takes active bacteria.
    MtbAgentGroup mac(MTB_INTRACELLULAR);
    Rand copy2 = g_Rand;
    // The size is read before the transfer, when the list holds 1 + moved bacteria; a list of k
    // costs k - 1 draws, and a single bacterium costs none.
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
  // Of the four dead one moves and three are deleted; the active list is not touched.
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
  // Both shuffles run on one copy, the dead list's first. Swapping the two would give each list
  // the other's draws and change both orders.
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
  // The chosen bacteria are spread over the 3 x 3 block around the position, and the remainder
  // goes one each to the first cells of the shuffled order. For fraction 1.0, 20 = 9 x 2 + 2, so
  // two cells get 3 and seven get 2. For 0.5, 10 = 9 x 1 + 1, so one cell gets 2 and eight get 1,
  // while the other 10 are destroyed.
  const Case cases[] = {{1.0, 0.0, 3, 2, 2}, {0.5, 10.0, 2, 1, 1}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.fraction);
    // The counts checked below are absolute, so each row needs fresh, empty groups in the cells.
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
      // After the one shuffle of the cells, the remaining bacteria are shuffled again before each
      // cell's share is taken: lists of 20, 17, 14, 12 and so on in the first row.
      skipShuffle(copy, left);
      left -= static_cast<std::size_t>(i < c.r ? c.first : c.rest);
    }
    EXPECT_EQ(mac.disperse(ACTIVE, _grid, pos, c.fraction), c.destroyed);
    EXPECT_TRUE(g_Rand == copy);
    EXPECT_EQ(mac.getCount(ACTIVE), 0.0);
    for (int i = 0; i < 9; ++i)
    {
      const int d = cells[static_cast<std::size_t>(i)];
      // d / 3 and d % 3 give the offsets -1 to 1 in x and y, and adding 4 before the modulo wraps
      // them round the grid's edges. From (0, 1), d = 0 leads to (3, 0).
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
  // 3 x 0.3 = 0.9 does not make one whole bacterium, so it behaves like the fraction 0: all three
  // are destroyed and nothing is shuffled. The last row has an empty dead list.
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
  // The two dead are destroyed as well but are left out of the returned 3.
  EXPECT_EQ(mac.disperse(_grid, Pos2D(1, 1), 0.0), 3.0);
  EXPECT_EQ(mac.getCount(DEAD), 0.0);
  // None of the destroyed bacteria may turn up in a cell of the grid.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      EXPECT_EQ(at(x, y)->getCount(ACTIVE) + at(x, y)->getCount(DEAD), 0.0);
}

TEST_F(MtbAgentGroupTest, DrugKillingIsOneTrialPerBacterium)
{
  MtbAgentGroup g;
  add(g, ACTIVE, 1);  // no drug entries: never killed, still one draw
  // A bacterium gets its drug entries when it is created, so id 0, added before the drugs, has
  // none, while ids 1 to 3 have two each.
  addDrugs(2);
  add(g, ACTIVE, 3);
  const Pos2D pos(1, 2);
  // Only the second drug is present, so a kill shows that the entries after the first are read
  // too.
  _drugs[1]->getCurrentGrid()->setFreeConcentration(pos, 4.0);
#if !YB_LEGACY
  g.getMtbList(ACTIVE)[2]->getAbxConcentrationList()[1]->setHasEffluxPumps(true);  // sees 0
#endif
  // The one with pumps survives; the legacy edition's bacteria have none.
  using Ids = std::vector<std::uint64_t>;
  const Ids alive = LEGACY_EDITION ? Ids({0}) : Ids({0, 2});
  const Ids killed = LEGACY_EDITION ? Ids({1, 2, 3}) : Ids({1, 3});
  const std::vector<AntibioticSimulationGrid*> records;

  Rand copy = g_Rand;
  EXPECT_EQ(g.drugKillingExtraCellular(false, records, pos), 0.0);
  EXPECT_TRUE(g_Rand == copy);
  // One draw for each of the four, including id 0 without drugs and the one with pumps: the draw
  // does not depend on whether the drug can kill.
  for (int k = 0; k < 4; ++k)
    copy.getReal();
  EXPECT_EQ(g.drugKillingExtraCellular(true, records, pos), static_cast<double>(killed.size()));
  EXPECT_TRUE(g_Rand == copy);
  // Survivors keep their order, and the killed are appended in list order, not reversed as in
  // kill.
  EXPECT_EQ(ids(g.getMtbList(ACTIVE)), alive);
  EXPECT_EQ(ids(g.getMtbList(DEAD)), killed);

  // In caseum the non-replicating C50 holds (here out of reach).
  MtbAgentGroup caseum(MTB_EXTRACELLULAR_NONREP);
  add(caseum, ACTIVE, 2);
  // The position and the 4.0 there are the same as above; only the group's location differs, and
  // with it the C50, which the fixture sets to 1e300.
  EXPECT_EQ(caseum.drugKillingExtraCellular(true, records, pos), 0.0);

  // Inside a macrophage the host's entry of the same index is read.
  MtbAgentGroup mac(MTB_INTRACELLULAR);
  add(mac, ACTIVE, 2);
  AntibioticConcentration first(_drugs[0].get());
  AntibioticConcentration second(_drugs[1].get());
  second.setConcentration(3.0);
  // The order must match the order of the bacteria's own entries, since the two lists are paired
  // by index alone.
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
  // The entry is held by a raw pointer, so it is deleted before its slot is dropped.
  delete shortList->getAbxConcentrationList().back();
  shortList->getAbxConcentrationList().pop_back();
  first.setConcentration(3.0);
  host.pop_back();
  // The first bacterium now has one entry and needs only the host's first, raised to 3.0, which
  // kills it. The second still has two entries, and reading the host's second one throws.
  EXPECT_THROW(mac.drugKillingIntraCellular(true, host), std::out_of_range);
  EXPECT_EQ(mac.getCount(ACTIVE), 1.0);
  // Two from the earlier call plus the one killed before the throw, which had already moved to the
  // dead list.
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
  // The probability is the active count over the bound, 4 / 8 = 0.5, taken once before the loop.
  // Recomputing it after a death would lower it to 3 / 8 for the bacteria that follow.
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

TEST_F(MtbAgentGroupTest, GrowthCountsTheLivingAndLeavesOffspringAlone)
{
  Stats stats = editionbuild::stats(1, false, true, 1, 1);  // the legacy record wants a bin in each
  Nutrients nutrients;
  MtbAgentGroup g;
  // The fixture's death threshold is 0.25 and its division threshold 2.0: 0.1 lies below the
  // first, one step of growth carries 1.95 over the second, and 1.0 stays between them.
  add(g, ACTIVE, 1, 0.1);   // id 0 starves
  add(g, ACTIVE, 1, 1.95);  // id 1 divides
  add(g, ACTIVE, 2, 1.0);   // ids 2 and 3 grow
  Rand copy = g_Rand;
  const std::vector<std::uint64_t> order = shuffled(ids(g.getMtbList(ACTIVE)), copy);
  // The shuffle comes before any bacterium grows, so the division's draw follows it wherever id 1
  // stands in the order.
  copy.getReal();  // the side of the one division (no drugs: no mutation draws)
  g.extGrow(7, 0, nutrients, true, false, stats);
  EXPECT_TRUE(g_Rand == copy);
  EXPECT_EQ(stats.getTotStarveKill(), 1.0);
  EXPECT_EQ(stats.getFixedMtbCEQ(), 1.0);

  // Each saw the active count of its moment: the starved one no longer counts.
  std::vector<std::uint64_t> survivors;
  bool starvedBefore = false;
  // Walks the shuffled order as the growth step does, to know for each bacterium whether id 0 had
  // already starved when its turn came.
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
    // Before the starvation the rate is 0.05 x (1 - 4 / 100) = 0.048, after it 0.05 x (1 - 3 /
    // 100) = 0.0485. The daughter born in the same step is not counted, whether id 1 came earlier
    // or later.
    EXPECT_EQ(m->getStoredGrowthRate(), 0.05 * (1.0 - (starvedBefore ? 3.0 : 4.0) / 100.0)) << id;
  }
  // The daughter (id 4) comes last, ungrown.
  survivors.push_back(4);
  EXPECT_EQ(ids(g.getMtbList(ACTIVE)), survivors);
  EXPECT_EQ(ids(g.getMtbList(DEAD)), std::vector<std::uint64_t>({0}));
  // The daughter's birth time is the time passed to extGrow.
  EXPECT_EQ(g.getMtbList(ACTIVE).back()->getBirthTime(), 7);

  // An empty group draws nothing and adds zeros.
  MtbAgentGroup empty;
  const Rand before = g_Rand;
  empty.intGrow(8, nutrients, false, true, stats);
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(stats.getFixedMtbCEQ(), 1.0);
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
  // The ids are equal but the objects are not, and the same goes for each bacterium's drug entries
  // checked next. Sharing either would tie the clone to its source.
  EXPECT_NE(c->getMtbList(ACTIVE)[0], g.getMtbList(ACTIVE)[0]);
  EXPECT_NE(c->getMtbList(ACTIVE)[0]->getAbxConcentrationList()[0],
            g.getMtbList(ACTIVE)[0]->getAbxConcentrationList()[0]);
  // Changing the source afterwards must leave the clone's active bacteria as they were.
  g.killAll();
  g.decay();
  EXPECT_EQ(c->getCount(ACTIVE), 2.0);

  // Tracking marks whatever list it is given.
  c->setMtbTracking(c->getMtbList(DEAD), true);
  // Only the dead list was passed, so the active bacteria stay unmarked.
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
  // Entry i of each bacterium, active or dead, takes record i of the list, so the list must follow
  // the order of the entries.
  MtbAgentGroup::repointDrugEntries(*c, {&a, &b});
  for (MtbGroup::State s : {ACTIVE, DEAD})
    for (const Mtb* m : c->getMtbList(s))
    {
      EXPECT_EQ(m->getAbxConcentrationList()[0]->getAbxgrid(), &a);
      EXPECT_EQ(m->getAbxConcentrationList()[1]->getAbxgrid(), &b);
    }
  // The source's entries still point at the fixture's records; only the group passed in is
  // changed.
  EXPECT_EQ(g.getMtbList(DEAD)[0]->getAbxConcentrationList()[1]->getAbxgrid(), _drugs[1].get());

  // The details go to stderr while the error itself says only "Fatal error", so the capture has to
  // start before the call.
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
  // Has to be set before the grid is built, since each group's location is settled at
  // construction; with a threshold above 0, the new cells start outside caseum.
  params().Core_nrKillingsCaseation = 10;
  const Rand before = g_Rand;
  YbGrid big(Pos2D(100, 100), 2, true, true, false);
  GroupsOwner owner(big);
  // Building 10,000 empty groups must not advance the generator.
  EXPECT_TRUE(g_Rand == before);
  YbGrid copy(big);
  GroupsOwner copyOwner(copy);
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 100; ++y)
    {
      MtbGroup* g = big.getExtMtb(Pos2D(x, y));
      g->inc(ACTIVE, (x + y) % 3, big);
      // Cloned after inc, so the copy's cell receives the bacteria as well.
      copy.setExtMtb(Pos2D(x, y), g->clone());
    }
  // (99 + 98) % 3 = 197 % 3 = 2.
  EXPECT_EQ(copy.getExtMtb(Pos2D(99, 98))->getCount(ACTIVE), 2.0);
  EXPECT_EQ(copy.getExtMtb(Pos2D(99, 98))->getLocation(), MTB_EXTRACELLULAR);
}
