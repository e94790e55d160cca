/*
 * Checks how simulated time is written: steps of ten minutes, 144 to a day, become days, hours and
 * minutes, and a run time in milliseconds is put in front.
 */
#include "app/run/simulation.h"
#include "app/run/snapshot.h"

#include <gtest/gtest.h>

TEST(SnapshotNames, TimeStamps)
{
  const std::pair<int, const char*> cases[] = {{0, "000d00h00m"},   {143, "000d23h50m"},  {144, "001d00h00m"},
                                               {150, "001d01h00m"}, {1000, "006d22h40m"}, {144000, "1000d00h00m"}};
  for (const auto& c : cases)
    EXPECT_EQ(Snapshot::timeStamp(c.first).toStdString(), c.second) << c.first;
}

TEST(SnapshotNames, RunAndSimulatedTime)
{
  // 3723000 ms is 1 h 2 min 3 s; 1000 steps are 6 days (864) and 136 steps, 22 h 40 min.
  EXPECT_EQ(Simulation::getTimeStr(1000, 3723000).toStdString(), "01h02m03s - 006d22h40m");
  EXPECT_EQ(Simulation::getTimeStr(0, 0).toStdString(), "00h00m00s - 000d00h00m");
  EXPECT_EQ(Simulation::getTimeStr(143, 59999).toStdString(), "00h00m59s - 000d23h50m");
  EXPECT_EQ(Simulation::getTimeStr(144000, 0).toStdString(), "00h00m00s - 1000d00h00m");
}
