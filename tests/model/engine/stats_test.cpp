/*
 * Checks the statistics record from outside. One test walks a fresh record with a RecordingVisitor
 * and compares the group titles, in order, and the first array as text; the other copies a record
 * and looks at the extent objects it holds.
 */
#include "model/engine/stats.h"

#include "model/engine/areacelldensityextent.h"
#include "model/engine/mtbextent.h"
#include "statstestsupport.h"

#include <gtest/gtest.h>

using statstest::RecordingVisitor;

namespace
{
class StatsTest : public statstest::StatsParamsTest
{
};

TEST_F(StatsTest, FreshRecordVisitsThirteenGroups)
{
  const Stats stats(10, false, false, 10, 10);
  RecordingVisitor v;
  stats.visit(v);
  std::vector<std::string> groups;
  // A search that may match at position 0 only makes this a prefix test.
  for (const std::string& line : v.lines)
    if (line.rfind("group|", 0) == 0)
      groups.push_back(line);
  const std::vector<std::string> expected = {
    "group|Agent State Stats||",   "group|Bacteria Stats||",      "group|Macrophage Stats||",
    "group|DCell Stats||",         "group|T Cell Stats||",        "group|Grid Stats||",
    "group|Anti-TNF Drug Stats||", "group|Granuloma Stats||",     "group|Recruitment Stats||",
    "group|ODE Agent State Stats||", "group|ODE Stats||",         "group|Tcell Exhaustion Stats||",
    "group|Misc||"};
  EXPECT_EQ(groups, expected);
  ASSERT_GE(v.lines.size(), 2u);
  EXPECT_EQ(v.lines[1], "array/agent type|NrOfAgents|Mac=0,DCellZere=0,Tgam=0,Tcyt=0,Treg=0,Mtb=0,Delivery=0,"
                        "Fibroblast=0|Number of agents");
}

TEST_F(StatsTest, CopyClonesTheExtents)
{
  Stats stats(10, false, false, 10, 10);
  stats.getAreaCellDensityExtent()->setCompartmentCount(100);
  const Stats copy(stats);
  ASSERT_EQ(copy.getGranulomaExtent().size(), 3u);
  // The three extents must be distinct objects, and the named getters below must lead to the
  // copy's own ones; otherwise a change made through the copy would reach the source record.
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NE(copy.getGranulomaExtent()[i], stats.getGranulomaExtent()[i]);
  EXPECT_EQ(copy.getGranulomaExtent()[0], copy.getAreaCellDensityExtent());
  EXPECT_EQ(copy.getGranulomaExtent()[1], copy.getMtbExtent());
  EXPECT_EQ(copy.getAreaCellDensityExtent()->getCompartmentCount(), 100);
}
}  // namespace
