/*
 * Saves a statistics record as XML text and loads it into a record built with other sizes, then
 * pins the layout of that text. The three extents need the most care: the record holds them in a
 * list and also reaches two of them through separate pointers, so a load must restore both the
 * objects and the sharing. The last test edits the text down to two extents and expects the
 * record's own check to refuse it.
 */
#include "model/stats/areacelldensityextent.h"
#include "model/stats/mtbextent.h"
#include "model/stats/stats.h"
#include "model/stats/tcellextent.h"

#include "tests/model/state/archivetestsupport.h"
#include "tests/model/state/statsarchivetestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using archivetest::anyErrorOf;
using archivetest::childNames;
using archivetest::loadText;
using archivetest::replaced;
using archivetest::saveText;

// The simulator's half of the round trip: its histogram groups and extents.
TEST_F(StatsArchiveTest, RoundTripKeepsTheHistogramGroupsAndRebuildsTheExtents)
{
  Stats saved(3, false, false, 2, 2);
  fill(saved);
  const std::string text = saveText("stats", saved);

  // A record built with this parameter at 5 has 6 entries in its internal bacteria histogram.
  // Changing it before the target is built, along with the other sample counts, means that the
  // load cannot rely on matching sizes.
  params().Core_Mac_nrIntMtbBurstCInf = 7;
  Stats loaded(20, false, false, 5, 5);
  // Kept for an address comparison only, since the load replaces the extent it points to.
  const GranulomaExtent* before = loaded.getGranulomaExtent()[0];
  loadText(text, "stats", loaded);

  EXPECT_EQ(saveText("stats", loaded), text);
  // The target was built with 20 samples, so 3 shows that the saved count replaced it, and the
  // vector below must have three bins to match.
  EXPECT_EQ(loaded.getGrowthRateSamples(), 3);
  EXPECT_EQ(loaded.getMtbStatsIntra().getGrowthRateFreq(), std::vector<double>({0.0, 2.5, 0.0}));
  EXPECT_EQ(loaded.getMtbStatsExtra().getMinGrowthRate(), 0.2);

  const std::vector<GranulomaExtent*>& extents = loaded.getGranulomaExtent();
  ASSERT_EQ(extents.size(), 3u);
  EXPECT_NE(extents[0], before);
  // The two named pointers must refer to the loaded list entries. Separate copies would let the
  // list and the getters drift apart.
  EXPECT_EQ(loaded.getAreaCellDensityExtent(), extents[0]);
  EXPECT_EQ(loaded.getMtbExtent(), extents[1]);
  EXPECT_NE(dynamic_cast<TcellExtent*>(extents[2]), nullptr);
  EXPECT_EQ(extents[1]->getName(), "Mtb");
  EXPECT_EQ(extents[2]->getCompartmentCount(), 20);
}

TEST_F(StatsArchiveTest, ElementsStandInTableOrderWithTheLibraryForms)
{
  Stats s(3, false, false, 2, 2);
  const std::string text = saveText("stats", s);
  const std::vector<std::string> names = childNames(text, "boost_serialization.stats");
  // The 183 table fields come first, followed by 9 members that are not table rows: histogram
  // groups, vectors and extents.
  ASSERT_EQ(names.size(), 183u + 9u);
  EXPECT_EQ(names[0], "NrOfAgents");
  EXPECT_EQ(names[182], "reserveSamples");
  const std::vector<std::string> tail(names.begin() + 183, names.end());
  EXPECT_EQ(tail, std::vector<std::string>({"_mtbStatsIntra", "_mtbStatsExtra", "_mtbStatsTotal", "intMtbFreq",
                                            "tcellMacInteraction", "tcellExposedMacInteraction", "granulomaExtent",
                                            "pAreaCellDensityExtent", "pMtbExtent"}));
  // TimePerStep is visited with the other statistics but is not part of a saved state.
  EXPECT_EQ(std::count(names.begin(), names.end(), "TimePerStep"), 0);
  // The lambda gives the position of a name, or names.size() if it is missing.
  const auto at = [&names](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  EXPECT_EQ(at("RecRate"), at("NrRecNonCognate") + 1);

  // The children of elems are a count followed by the items, so 10 children stand for 9 array
  // entries.
  EXPECT_EQ(childNames(text, "boost_serialization.stats.NrOfMacs.elems").size(), 10u);
  EXPECT_EQ(childNames(text, "boost_serialization.stats._mtbStatsTotal"),
            std::vector<std::string>(
                {"name", "minGrowthRate", "maxGrowthRate", "growthRateFreq", "biomassRateFreq", "reserveRateFreq"}));
  EXPECT_NE(
      text.find("<Status class_id=\"8\" tracking_level=\"0\" version=\"0\">\n\t\t<elems>\n\t\t\t<count>2</count>"),
      std::string::npos);
  // This is the first extent in the list, written in full under object id _0. The base class is
  // nested inside the derived one.
  EXPECT_NE(text.find("class_name=\"AreaCellDensityExtent\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">\n"
                      "\t\t\t<GranulomaExtent class_id=\"16\" tracking_level=\"0\" version=\"0\">\n"
                      "\t\t\t\t<_name>AreaCellDensity</_name>"),
            std::string::npos);
  // The second extent was already written in the list as object _1, so the pointer is stored as a
  // mere reference to it. That is how the load can restore the sharing.
  EXPECT_NE(text.find("<pMtbExtent class_id_reference=\"17\" object_id_reference=\"_1\"></pMtbExtent>"),
            std::string::npos);
}

TEST_F(StatsArchiveTest, ThreeExtentsOfTheRecordClassesAreRequired)
{
  Stats s(3, false, false, 2, 2);
  const std::string text = saveText("stats", s);
  // This must match the saved text to the tab. The class ids depend on the order in which classes
  // first appear in the archive, so a new class ahead of the extents changes them.
  const std::string third = "\t\t<item class_id=\"18\" class_name=\"TcellExtent\" tracking_level=\"1\" version=\"0\" "
                            "object_id=\"_2\">\n\t\t\t<GranulomaExtent>\n\t\t\t\t<_name>Tcell</_name>\n\t\t\t\t"
                            "<_compartmentCount>0</_compartmentCount>\n\t\t\t</GranulomaExtent>\n\t\t</item>\n";
  // Removing the item and lowering the count from 3 to 2 keeps the archive well formed, so the
  // error comes from the record's check on the number of extents.
  const std::string two =
      replaced(replaced(text, third, ""), "version=\"0\">\n\t\t<count>3</count>\n\t\t<item_version>",
               "version=\"0\">\n\t\t<count>2</count>\n\t\t<item_version>");
  Stats loaded(3, false, false, 2, 2);
  EXPECT_EQ(anyErrorOf([&] { loadText(two, "stats", loaded); }),
            "Invalid saved state: _stats granulomaExtent has 2 entries, expected 3");
  // The record keeps its own extents.
  EXPECT_EQ(loaded.getGranulomaExtent().size(), 3u);
}
