#include "model/mtb/mtbnumberfbagroup.h"

#include "model/grid/ybgrid.h"
#include "model/mtb/nutrients.h"
#include "model/stats/mtbstats.h"
#include "model/stats/stats.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/model/mtb/mtbfbatestsupport.h"
#include "tests/model/mtb/mtbnumberfbagrouptestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace mtbfbatest;

TEST_F(MtbNumberFbaGroupTest, KillingTakesTheReserveShare)
{
  ReserveGroup g(10.0, 4.0);
  EXPECT_EQ(g.kill(2.0), 2.0);
  EXPECT_EQ(g.getCount(ACTIVE), 8.0);
  EXPECT_EQ(g.getCount(DEAD), 2.0);
  EXPECT_EQ(g.getReserve(), 3.2);

  ReserveGroup all(10.0, 4.0);
  EXPECT_EQ(all.kill(9.5), 10.0);  // fewer than one would remain
  EXPECT_EQ(all.getCount(DEAD), 10.0);
  EXPECT_EQ(all.getReserve(), 0.0);

  // Drug killing goes through kill; caseum kills nothing.
  ReserveGroup drug(10.0, 4.0);
  EXPECT_EQ(drug.doDrugKilling(0.5), 5.0);
  EXPECT_EQ(drug.getReserve(), 2.0);
  const Rand before = g_Rand;
  EXPECT_EQ(drug.caseatedKilling(), 0.0);
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(drug.getCount(ACTIVE), 5.0);
}

TEST_F(MtbNumberFbaGroupTest, GrowthStep)
{
  ReserveGroup g(10.0, 2.0);
  EXPECT_EQ(g.grow(perStep(0.1), _stats), 0.0);
  EXPECT_EQ(g.getCount(ACTIVE), 11.0);
  EXPECT_EQ(_stats.getFixedMtbCEQ(), 1.0);
  EXPECT_EQ(_stats.getTotStarveKill(), 0.0);

  // -0.5 on 1.5: the reserve halves, then all 1.5 die (0.75 would remain).
  Stats stats = editionbuild::stats(10, true, false, 10, 10);
  ReserveGroup shrink(1.5, 1.0);
  EXPECT_EQ(shrink.grow(perStep(-0.5), stats), 0.0);
  EXPECT_EQ(shrink.getCount(ACTIVE), 0.0);
  EXPECT_EQ(shrink.getCount(DEAD), 1.5);
  EXPECT_EQ(shrink.getReserve(), 0.0);
  EXPECT_EQ(stats.getTotStarveKill(), 1.5);

  // 2 bacteria, reserve 1 + 2 x 1.5 production - 2 x 0.25 consumption = 3.5:
  // 1.75 per bacterium, cut to the maximum of 1.
  ReserveGroup full(2.0, 1.0);
  EXPECT_EQ(full.grow(perStep(0.0, 1.5, 0.25), stats), 0.75);
  EXPECT_EQ(full.getReserve(), 2.0);
}

TEST_F(MtbNumberFbaGroupTest, ExtracellularGrowthEatsTheCompartment)
{
  const double count = 4.0;
  ReserveGroup g(count, 2.0);
  Nutrients n(8000.0, 800.0, 80.0);
  MtbFba::FbaQuantityItem q = MtbFba::quantityLookup(8000.0, 800.0 / count, 80.0 / count, 2.0 / count, true, 8e-12);
  q.growthRate -= MtbFba::calculateActualDegRateBiomass(8000.0, 8e-12);
  ReserveGroup expected(count, 2.0);
  const double excess = expected.grow(q, _stats);

  g.extGrow(0, 3, n, true, true, _stats);
  EXPECT_EQ(g.getCount(ACTIVE), expected.getCount(ACTIVE));
  EXPECT_EQ(g.getReserve(), expected.getReserve());
  const double after = g.getCount(ACTIVE);
  EXPECT_EQ(n._O2, 8000.0 - after * q.O2delta);
  EXPECT_EQ(n._glucose, 800.0 - after * q.GlcDelta);
  const double tag = q.TAGdelta - excess;
  EXPECT_EQ(n._tag, tag < 0.0 ? 80.0 : 80.0 - after * tag);
  EXPECT_EQ(g.getTagLostMaxReserveCorrection(), tag < 0.0 ? -tag : 0.0);

  // Food that binds at full level but is too little for the bacteria:
  // every amount stops at 0.
  params().Fba_KO2 = 1e-9;
  params().Fba_KGlucose = 1e-9;
  params().Fba_KTag = 1e-9;
  ReserveGroup hungry(1000.0, 0.0);
  Nutrients little(1e-3, 8.0, 8.0);
  hungry.extGrow(0, 0, little, true, false, _stats);
  EXPECT_EQ(little._O2, 0.0);
  EXPECT_EQ(little._glucose, 0.0);
  EXPECT_EQ(little._tag, 0.0);

  // An empty group changes nothing.
  ReserveGroup empty(0.0, 0.0);
  Nutrients kept(1.0, 2.0, 3.0);
  empty.extGrow(0, 0, kept, true, false, _stats);
  EXPECT_EQ(kept._glucose, 2.0);
}

TEST_F(MtbNumberFbaGroupTest, AFullReserveCutsTheTagUptake)
{
  // A reserve far above the maximum: the cut-off exceeds the TAG uptake per
  // bacterium, the shortfall is the TAG lost, and no TAG is taken.
  ReserveGroup g(2.0, 50.0);
  Nutrients n(8000.0, 800.0, 80.0);
  g.extGrow(0, 0, n, false, false, _stats);
  EXPECT_EQ(g.getReserve(), g.getCount(ACTIVE) * 1.0);
  EXPECT_GT(g.getTagLostMaxReserveCorrection(), 0.0);
  EXPECT_EQ(n._tag, 80.0);
#if !YB_LEGACY  // the simulator's histogram update; the legacy one is tested in tests/legacy/mtb
  g.updateMtbStats(_stats, _stats.getMtbStatsExtra());
  EXPECT_EQ(_stats.getTotTagLost(), g.getTagLostMaxReserveCorrection());
#endif
}

TEST_F(MtbNumberFbaGroupTest, IntracellularGrowthLeavesTheNutrients)
{
  ReserveGroup g(10.0, 1.0, MTB_INTRACELLULAR);
  Nutrients n(4000.0, 5.0, 10.0);
  // Whole amounts and the whole reserve in a macrophage; after step 10 the
  // post-adaptive factor applies.
  MtbFba::FbaQuantityItem q = MtbFba::quantityLookup(4000.0, 5.0, 10.0, 1.0, false, 4.85e-12);
  const double rate = q.growthRate * 0.5 - MtbFba::calculateActualDegRateBiomass(4000.0, 4.85e-12);
  q.growthRate = rate;
  ReserveGroup expected(10.0, 1.0, MTB_INTRACELLULAR);
  expected.grow(q, _stats);
  g.setTagLost(0.25);
  g.intGrow(10, n, false, true, _stats);
  EXPECT_EQ(g.getCount(ACTIVE), expected.getCount(ACTIVE));
  EXPECT_EQ(g.getReserve(), expected.getReserve());
  EXPECT_EQ(n._O2, 4000.0);
  EXPECT_EQ(n._glucose, 5.0);
  EXPECT_EQ(n._tag, 10.0);
  EXPECT_EQ(g.getTagLostMaxReserveCorrection(), 0.25);
}

TEST_F(MtbNumberFbaGroupTest, ReserveMovesWithTheBacteria)
{
  struct Case
  {
    double fraction;
    double moved;
  };
  const Case cases[] = {{0.25, 1.0},
                        {1.5, 4.0},
                        {std::numeric_limits<double>::infinity(), 4.0},
                        {std::numeric_limits<double>::quiet_NaN(), 4.0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.fraction);
    ReserveGroup from(10.0, 4.0);
    ReserveGroup to(0.0, 0.5);
    from.transferReserveTo(&to, c.fraction);
    EXPECT_EQ(from.getReserve(), 4.0 - c.moved);
    EXPECT_EQ(to.getReserve(), 0.5 + c.moved);
    ReserveGroup back(0.0, 0.0);
    back.transferReserveFrom(&to, c.fraction);
    EXPECT_EQ(back.getReserve(), (0.5 + c.moved) * std::min(1.0, std::isfinite(c.fraction) ? c.fraction : 1.0));
  }

  // Uptake and release carry the share; an empty macrophage group releasing
  // divides by zero and moves its whole reserve.
  ReserveGroup ext(8.0, 4.0);
  ReserveGroup mac(0.0, 0.0, MTB_INTRACELLULAR);
  mac.uptake(&ext, 2.0);
  EXPECT_EQ(mac.getReserve(), 1.0);
  EXPECT_EQ(ext.getReserve(), 3.0);
  mac.release(ACTIVE, &ext, 1.0);
  EXPECT_EQ(mac.getReserve(), 0.5);
  mac.releaseAll(&ext);
  EXPECT_EQ(mac.getReserve(), 0.0);
  EXPECT_EQ(ext.getReserve(), 4.0);
  EXPECT_EQ(ext.getCount(ACTIVE), 8.0);

  // transferTo alone moves counts; inc adds reserve per bacterium.
  ReserveGroup a(4.0, 2.0);
  ReserveGroup b(0.0, 0.0);
  a.transferTo(ACTIVE, &b, 1.0);
  EXPECT_EQ(a.getReserve(), 2.0);
  EXPECT_EQ(b.getReserve(), 0.0);
  YbGrid grid(Pos2D(3, 3), 2, false, false, true);
  GroupsOwner owner(grid);
  b.inc(DEAD, 3.0, grid);
  EXPECT_EQ(b.getReserve(), 1.5);
  b.inc(ACTIVE, 1.0);
  EXPECT_EQ(b.getReserve(), 1.5);

  // Dispersal over the grid's metabolic groups leaves no reserve behind.
  ReserveGroup burst(18.0, 9.0, MTB_INTRACELLULAR);
  burst.disperse(grid, Pos2D(1, 1), 1.0);
  EXPECT_EQ(burst.getReserve(), 0.0);
  double spread = 0.0;
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y)
      spread += grid.getExtMtb(Pos2D(x, y))->getResCount();
  EXPECT_DOUBLE_EQ(spread, 9.0);

  // A plain count group has no reserve to give or take.
  MtbNumberGroup plain(0, false, 0.0, 0.0, 0.0, MTB_EXTRACELLULAR);
  EXPECT_EQ(errorOf([&] { a.transferReserveTo(&plain, 0.5); }),
            "MtbNumberFbaGroup::transferReserveTo, the destination group holds no reserve");
}

TEST_F(MtbNumberFbaGroupTest, GrowthRateOnRequestAndCopies)
{
  ReserveGroup empty(0.0, 1.0);
  EXPECT_EQ(empty.getGrowthRate(Nutrients(8000.0, 8000.0, 8000.0), true, 8e-12), 0.0);
  ReserveGroup g(3.0, 1.0);
  EXPECT_EQ(g.getGrowthRate(Nutrients(8000.0, 8000.0, 8000.0), true, 8e-12),
            MtbFba::quantityLookup(8000.0, 8000.0, 8000.0, 1.0, true, 8e-12).growthRate);
  g.setGrowthRate(0.125);
  g.setTagLost(0.5);
  std::unique_ptr<MtbGroup> c(g.clone());
  g.kill(1.0);
  const MtbNumberFbaGroup& copy = static_cast<const MtbNumberFbaGroup&>(*c);
  EXPECT_EQ(copy.getCount(ACTIVE), 3.0);
  EXPECT_EQ(copy.getReserve(), 1.0);
  EXPECT_EQ(copy.getTagLostMaxReserveCorrection(), 0.5);
  EXPECT_EQ(copy.getResCount(), 1.0);
}
