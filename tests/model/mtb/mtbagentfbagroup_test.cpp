/*
 * Checks groups whose bacteria grow one by one from the metabolic lookup table. In a compartment
 * the group shuffles its bacteria and lets each take nutrients from what the earlier ones left, so
 * the results depend on the random order; inside a macrophage the nutrients are not changed. The
 * tests rewind g_Rand to replay a step by hand or on a clone, and then compare generator,
 * nutrients and biomasses exactly. Cloning, empty groups and ownership on a large grid are covered
 * too.
 */
#include "model/mtb/mtbagentfbagroup.h"

#include "model/core/rand.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/nutrients.h"
#include "model/stats/stats.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/model/mtb/mtbfbatestsupport.h"
#include "tests/support/editionbuild.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const MtbGroup::State ACTIVE = MtbStateDef::MTB_ACTIVE;

// A 3 x 3 grid of metabolic agent groups and a small lookup table.
class MtbAgentFbaGroupTest : public mtbfbatest::MtbFbaTest
{
protected:
  MtbAgentFbaGroupTest()
    : _grid(Pos2D(3, 3), 2, false, true, true),
      _owner(_grid),
      _stats(editionbuild::stats(1, true, true, 1, 1))  // the legacy record wants a bin in each
  {
    params().Mtb_Agents_initialBiomass = 1.0;
    // Far above the initial biomass of 1.0, so that the groups keep their size during the steps
    // tested.
    params().Mtb_Agents_divisionThreshold = 10.0;
    params().Mtb_Agents_maxReserve = 4.0;
    params().Mtb_growthExtMtbBound = 1.0;  // caseation would kill everyone
    loadSmallMetabolism();
  }

  // Bacteria of reserves 0.5, 1.5, 2.5, ... (ids in creation order).
  void fill(MtbAgentGroup& g, int n)
  {
    for (int i = 0; i < n; ++i)
    {
      // Set before each inc(), as a new bacterium takes its reserve from this parameter. Different
      // reserves lead to different lookups, which makes the order of feeding visible.
      params().Mtb_Agents_initialReserve = 0.5 + i;
      g.inc(ACTIVE, 1.0, _grid);
    }
  }

  static std::vector<double> biomasses(const MtbGroup& g)
  {
    std::vector<double> out;
    for (const Mtb* m : g.getMtbList(ACTIVE))
      out.push_back(m->getBiomass());
    return out;
  }

  YbGrid _grid;
  GroupsOwner _owner;
  Stats _stats;
};

// Exact comparison on purpose: equal steps must perform the same operations in the same order.
bool sameNutrients(const Nutrients& a, const Nutrients& b)
{
  return a._O2 == b._O2 && a._glucose == b._glucose && a._tag == b._tag;
}
}  // namespace

TEST_F(MtbAgentFbaGroupTest, NewBacteriaAndTheTableRate)
{
  Rand expected = g_Rand;
  for (int k = 0; k < 2 * 3; ++k)  // the receptor reals only
    expected.getReal(-1.0, 1.0);
  MtbAgentFbaGroup g(2, 4, _grid, MTB_INTRACELLULAR);
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(g.getLocation(), MTB_INTRACELLULAR);
  EXPECT_EQ(g.getGroupType(), MtbGroup::MTB_AGENTS);
  EXPECT_EQ(g.getMtbList(ACTIVE)[1]->getBirthTime(), 4);
  // No rate is drawn or taken from a parameter at construction; the stored one stays 0 until the
  // first step.
  EXPECT_EQ(g.getMtbList(ACTIVE)[1]->getStoredGrowthRate(), 0.0);

  // The mean of each bacterium's own lookup, not of the stored rates.
  fill(g, 2);
  const Nutrients n(0.25e-12, 0.5e-12, 1e-12);
  double sum = 0.0;
  for (const Mtb* m : g.getMtbList(ACTIVE))
    sum += MtbFba::quantityLookup(n, m->getReserve(), true, 8e-12).growthRate;
  // Two bacteria from the constructor and two from fill() make four.
  EXPECT_EQ(g.getGrowthRate(n, true, 8e-12), sum / 4);
  EXPECT_NE(g.getGrowthRate(n, true, 8e-12), 0.0);
  // An empty group must return 0 and not divide by its count.
  EXPECT_EQ(MtbAgentFbaGroup().getGrowthRate(n, true, 8e-12), 0.0);
  EXPECT_EQ(MtbAgentFbaGroup().getLocation(), MTB_EXTRACELLULAR);
}

TEST_F(MtbAgentFbaGroupTest, CaseationKillsNone)
{
  MtbAgentFbaGroup g(0, 0, _grid, MTB_EXTRACELLULAR_NONREP);
  fill(g, 5);
  const Rand before = g_Rand;
  // Five bacteria exceed the bound of 1.0 set by the fixture, yet none is killed and no random
  // number is drawn.
  EXPECT_EQ(g.caseatedKilling(), 0.0);
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(g.getCount(ACTIVE), 5.0);
}

TEST_F(MtbAgentFbaGroupTest, NeighboursAndRandomizeChangeNothing)
{
  MtbAgentFbaGroup a(0, 0, _grid, MTB_EXTRACELLULAR);
  fill(a, 4);
  std::unique_ptr<MtbGroup> b(a.clone());
  Nutrients na(400.0, 300.0, 200.0);
  Nutrients nb = na;
  const Rand start = g_Rand;
  a.extGrow(3, 0, na, true, false, _stats);
  const Rand afterA = g_Rand;
  // Rewinds the generator, so that the clone shuffles in the same order and only the arguments 0
  // and 7, false and true differ.
  g_Rand = start;
  b->extGrow(3, 7, nb, true, true, _stats);
  EXPECT_TRUE(g_Rand == afterA);
  EXPECT_TRUE(sameNutrients(na, nb));
  EXPECT_EQ(biomasses(a), biomasses(*b));
  // Shows that the step did use nutrients; without that the equalities above would prove little.
  EXPECT_FALSE(sameNutrients(na, Nutrients(400.0, 300.0, 200.0)));
}

TEST_F(MtbAgentFbaGroupTest, EarlierBacteriaEatFirst)
{
  MtbAgentFbaGroup g(0, 0, _grid, MTB_EXTRACELLULAR);
  fill(g, 4);
  const Nutrients start(400.0, 300.0, 200.0);

  // The same step by hand on copies: the group's shuffle, then each copy
  // grows from what the ones before it left.
  const Rand before = g_Rand;
  std::vector<std::unique_ptr<Mtb>> copies;
  for (const Mtb* m : g.getMtbList(ACTIVE))
    copies.emplace_back(m->clone());
  // Shuffles from the front: entry i is swapped with one of the entries 0 to i, so four bacteria
  // take three draws. The bounds and the direction must match the group's own shuffle, or the
  // generators and the order will differ.
  for (std::size_t i = 1; i < copies.size(); ++i)
    std::swap(copies[i], copies[static_cast<std::size_t>(g_Rand.getInt(0, static_cast<int>(i)))]);
  Nutrients byHand = start;
  double starved = 0.0;
  int grewDifferently = 0;  // from how they would have grown first
  for (std::unique_ptr<Mtb>& m : copies)
  {
    // Cloned before m grows, to show what the same bacterium would have reached with the full
    // nutrients.
    std::unique_ptr<Mtb> first(m->clone());
    Nutrients fresh = start;
    first->grow(2, fresh, true, starved, MTB_EXTRACELLULAR, 1.0);
    EXPECT_EQ(m->grow(2, byHand, true, starved, MTB_EXTRACELLULAR, 1.0), nullptr);
    grewDifferently += first->getBiomass() != m->getBiomass() ? 1 : 0;
  }
  // At least one bacterium must feel the earlier ones, otherwise the test could not tell one order
  // from another.
  ASSERT_GE(grewDifferently, 1);
  const Rand afterHand = g_Rand;

  g_Rand = before;
  Nutrients n = start;
  g.extGrow(2, 0, n, true, false, _stats);
  EXPECT_TRUE(g_Rand == afterHand);
  EXPECT_TRUE(sameNutrients(n, byHand));
  ASSERT_EQ(g.getCount(ACTIVE), 4.0);
  for (std::size_t i = 0; i < copies.size(); ++i)
  {
    // The group keeps its list in the shuffled order, so entries can be compared index by index.
    EXPECT_EQ(g.getMtbList(ACTIVE)[i]->getID(), copies[i]->getID());
    EXPECT_EQ(g.getMtbList(ACTIVE)[i]->getBiomass(), copies[i]->getBiomass());
  }
  EXPECT_EQ(_stats.getFixedMtbCEQ(), 0.0);
}

TEST_F(MtbAgentFbaGroupTest, GrowthOfAnEmptyGroupAndInsideAMacrophage)
{
  MtbAgentFbaGroup empty;
  Nutrients n(1e-12, 1e-12, 1e-12);
  const Rand before = g_Rand;
  // With no bacteria there is nothing to shuffle, so neither the generator, the nutrients nor the
  // statistics may change.
  empty.extGrow(1, 0, n, true, true, _stats);
  EXPECT_TRUE(g_Rand == before);
  EXPECT_TRUE(sameNutrients(n, Nutrients(1e-12, 1e-12, 1e-12)));
  EXPECT_EQ(_stats.getFixedMtbCEQ(), 0.0);
  EXPECT_EQ(_stats.getTotStarveKill(), 0.0);

  // A macrophage's bacteria grow by the table and leave its nutrients alone;
  // the starved are counted.
  params().Mtb_Agents_deathThreshold = 5.0;
  MtbAgentFbaGroup mac(0, 0, _grid, MTB_INTRACELLULAR);
  fill(mac, 2);
  mac.intGrow(1, n, true, false, _stats);
  EXPECT_TRUE(sameNutrients(n, Nutrients(1e-12, 1e-12, 1e-12)));
  EXPECT_EQ(_stats.getTotStarveKill(), 2.0);
  // The starved stay in the group and are moved to the dead list.
  EXPECT_EQ(mac.getCount(MtbStateDef::MTB_DEAD), 2.0);
}

TEST_F(MtbAgentFbaGroupTest, CloneKeepsTheClass)
{
  MtbAgentFbaGroup g(0, 0, _grid, MTB_EXTRACELLULAR_NONREP);
  fill(g, 3);
  std::unique_ptr<MtbGroup> c(g.clone());
  // clone() returns a base pointer; a copy of the base class would lose the table growth and the
  // rule that caseation kills none.
  ASSERT_TRUE(dynamic_cast<MtbAgentFbaGroup*>(c.get()));
  EXPECT_EQ(c->getLocation(), MTB_EXTRACELLULAR_NONREP);
  EXPECT_EQ(c->caseatedKilling(), 0.0);
  const Nutrients n(0.25e-12, 0.5e-12, 1e-12);
  // The rates agree because the copied bacteria keep their reserves, although they are separate
  // objects with the same IDs.
  EXPECT_EQ(c->getGrowthRate(n, false, 8e-12), g.getGrowthRate(n, false, 8e-12));
  EXPECT_NE(c->getMtbList(ACTIVE)[0], g.getMtbList(ACTIVE)[0]);
  EXPECT_EQ(c->getMtbList(ACTIVE)[2]->getID(), g.getMtbList(ACTIVE)[2]->getID());
}

TEST_F(MtbAgentFbaGroupTest, LargeGridBuiltCopiedAndFreed)
{
  params().Core_nrKillingsCaseation = 10;
  YbGrid big(Pos2D(100, 100), 2, false, true, true);
  GroupsOwner owner(big);
  // The loop gives this grid a clone in each compartment, so that the two owners do not free the
  // same groups.
  YbGrid copy(big);
  GroupsOwner copyOwner(copy);
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 100; ++y)
    {
      MtbGroup* g = big.getExtMtb(Pos2D(x, y));
      ASSERT_TRUE(dynamic_cast<MtbAgentFbaGroup*>(g));
      ASSERT_EQ(g->getLocation(), MTB_EXTRACELLULAR);
      // Adds 0, 1 or 2 bacteria, so empty groups are cloned as well. At (7, 5) it is 35 % 3 = 2,
      // the count checked at the end.
      g->inc(ACTIVE, (x * y) % 3, big);
      copy.setExtMtb(Pos2D(x, y), g->clone());
    }
  EXPECT_TRUE(dynamic_cast<MtbAgentFbaGroup*>(copy.getExtMtb(Pos2D(7, 5))));
  EXPECT_EQ(copy.getExtMtb(Pos2D(7, 5))->getCount(ACTIVE), 2.0);
}
