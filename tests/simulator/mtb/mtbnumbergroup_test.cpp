/*
 * Checks how a group kept as numbers reports one growth rate for all its bacteria. Each
 * updateMtbStats call adds the active count to a histogram bin but only one sample to the running
 * statistics, in the record of the place and in the total. The two records have different ranges,
 * so one rate can lie outside the first and inside the second.
 */
#include "model/mtb/mtbnumbergroup.h"

#include "model/stats/mtbstats.h"
#include "model/stats/stats.h"
#include "tests/model/mtb/mtbnumbergrouptestsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mtbnumbertest;

TEST_F(MtbNumberGroupTest, StatisticsWeighTheRateByTheActiveCount)
{
  Stats stats = makeStats();
  MtbStats& extra = stats.getMtbStatsExtra();
  MtbNumberGroup g = counts(7.5, 3.0, 0.055);
  g.updateMtbStats(stats, extra);
  // Bin 5 of [0, 0.1) in tenths, bin 2 of [0, 0.2) in twentieths.
  EXPECT_EQ(extra.getGrowthRateFreq(), std::vector<double>({0, 0, 0, 0, 0, 7.5, 0, 0, 0, 0}));
  EXPECT_EQ(stats.getMtbStatsTotal().getGrowthRateFreq(), std::vector<double>({0, 0, 7.5, 0, 0, 0, 0, 0, 0, 0}));
  // One sample per call, although the group holds 7.5 active bacteria.
  EXPECT_EQ(extra.getGrowthRateStats().count(), 1u);
  EXPECT_EQ(extra.getGrowthRateStats().sum(), 0.055);
  EXPECT_EQ(stats.getMtbStatsTotal().getGrowthRateStats().count(), 1u);
  EXPECT_TRUE(stats.getMtbStatsIntra().getGrowthRateFreq() == std::vector<double>(10, 0.0));

  // No active bacteria, or no bins: nothing at all.
  MtbNumberGroup dead = counts(0.0, 4.0, 0.055);
  dead.updateMtbStats(stats, extra);
  EXPECT_EQ(extra.getGrowthRateStats().count(), 1u);
  Stats none = makeStats(0);
  g.updateMtbStats(none, none.getMtbStatsExtra());
  EXPECT_EQ(none.getMtbStatsExtra().getGrowthRateStats().count(), 0u);
  EXPECT_EQ(none.getMtbStatsTotal().getGrowthRateStats().count(), 0u);
}

TEST_F(MtbNumberGroupTest, StatisticsWarnAboutRatesOutsideTheRange)
{
  Stats stats = makeStats();
  MtbStats& extra = stats.getMtbStatsExtra();
  MtbNumberGroup fast = counts(2.0, 0.0, 0.15);  // above [0, 0.1), inside [0, 0.2)
  // The index is 14 because 0.15 / 0.1 x 10 comes out just below 15 in floating point and is cut
  // off.
  const std::string line = "MtbNumberGroup::updateMtbStats, Warning: mtb growth rate  = 0.15 higher than " +
                           extra.getName() + " growth rate max = 0.1, idx: 14\n";
  testing::internal::CaptureStderr();
  for (int call = 0; call < 12; ++call)
    fast.updateMtbStats(stats, extra);
  std::string expected;
  // The warnings run one past the stated limit of 10 before the closing message, which appears
  // once. The total must not warn as well, or it would use up the shared count.
  for (int call = 0; call < 11; ++call)
    expected += line;
  expected += "The maximum number of warnings for growth rate distribution(10) has been reached. No further "
              "warnings will be displayed\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
  EXPECT_EQ(MtbGroup::warningCount, 11);
  // Twelve calls of 2.0 make 24, so calls without a warning line still count.
  EXPECT_EQ(extra.getGrowthRateFreq()[9], 24.0);
  EXPECT_EQ(stats.getMtbStatsTotal().getGrowthRateFreq()[7], 24.0);
}
