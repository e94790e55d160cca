#include "model/mtb/mtbnumberfbagroup.h"

#include "model/stats/mtbstats.h"
#include "model/stats/stats.h"
#include "tests/model/mtb/mtbnumberfbagrouptestsupport.h"

#include <gtest/gtest.h>

using namespace mtbfbatest;

TEST_F(MtbNumberFbaGroupTest, StatisticsOfReserveBiomassAndGrowth)
{
  params().Mtb_minGrowthBin = 0.0;
  params().Mtb_maxGrowthBin = 0.1;
  // With metabolism every record covers 0 to 0.1.
  Stats stats(10, true, true, 10, 10);
  MtbStats& m = stats.getMtbStatsExtra();
  MtbStats& t = stats.getMtbStatsTotal();
  ReserveGroup g(4.0, 2.0);  // 0.5 per bacterium: reserve bin 5
  g.setGrowthRate(-0.005);
  g.setTagLost(0.25);
  testing::internal::CaptureStderr();
  g.updateMtbStats(stats, m);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(m.getReserveRateFreq()[5], 4.0);
  EXPECT_EQ(t.getReserveRateFreq()[5], 4.0);
  EXPECT_EQ(m.getReserveStats().sum(), 0.5);
  // Biomass 1 per bacterium: (1 - 0.25) / (2 - 0.25) x 10 = 4.28: bin 4, one count.
  EXPECT_EQ(m.getBiomassRateFreq()[4], 1.0);
  EXPECT_EQ(t.getBiomassStats().sum(), 4.0);
  // Less than one bin below both ranges: bin 0 of each, no warning.
  EXPECT_EQ(m.getGrowthRateFreq()[0], 4.0);
  EXPECT_EQ(t.getGrowthRateFreq()[0], 4.0);
  EXPECT_EQ(m.getGrowthRateStats().sum(), -0.005);
  EXPECT_EQ(stats.getTotTagLost(), 0.25);

  // Far below: the place takes any rate not above 0 into bin 0 silently, the
  // total bins it by its own bounds and warns.
  ReserveGroup slow(4.0, 0.0);
  slow.setGrowthRate(-0.2);
  testing::internal::CaptureStderr();
  slow.updateMtbStats(stats, m);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "MtbNumberFbaGroup::updateMtbStats, Warning: mtb growth rate  = -0.2 higher than total growth rate max "
            "= 0.1, idx: -20\n");
  EXPECT_EQ(m.getReserveRateFreq()[0], 4.0);  // no reserve: bin 0
  EXPECT_EQ(m.getGrowthRateFreq()[0], 8.0);
  EXPECT_EQ(t.getGrowthRateFreq()[0], 8.0);

  // A rate inside the range lands in its bin of both.
  ReserveGroup fast(2.0, 0.0);
  fast.setGrowthRate(0.055);
  fast.updateMtbStats(stats, m);
  EXPECT_EQ(m.getGrowthRateFreq()[5], 2.0);
  EXPECT_EQ(t.getGrowthRateFreq()[5], 2.0);

  // A death threshold above 1 would give a negative biomass bin: it is 0.
  params().Mtb_Agents_deathThreshold = 1.5;
  ReserveGroup small(2.0, 0.0);
  small.updateMtbStats(stats, m);
  EXPECT_EQ(m.getBiomassRateFreq()[0], 1.0);

  // Without growth-rate bins nothing goes to TotTagLost.
  Stats none(0, true, true, 10, 10);
  g.updateMtbStats(none, none.getMtbStatsExtra());
  EXPECT_EQ(none.getTotTagLost(), 0.0);
}
