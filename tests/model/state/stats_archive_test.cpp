#include "model/core/ybaccumulator.h"
#include "model/stats/areacelldensityextent.h"
#include "model/stats/mtbextent.h"
#include "model/stats/stats.h"
#include "model/stats/tcellextent.h"

#include "tests/model/state/archivetestsupport.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using archivetest::anyErrorOf;
using archivetest::childNames;
using archivetest::loadText;
using archivetest::replaced;
using archivetest::saveText;

namespace
{
const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
}  // namespace

class StatsArchiveTest : public ModelTest
{
protected:
  StatsArchiveTest()
  {
    params().Core_Mac_nrIntMtbBurstCInf = 4;
    params().Mtb_Numbers_growthRateIntMtbMin = 0.1;
    params().Mtb_Numbers_growthRateIntMtbMax = 0.9;
    params().Mtb_Numbers_growthRateExtMtbMin = 0.2;
    params().Mtb_Numbers_growthRateExtMtbMax = 0.8;
  }

  // A record with values in every kind of saved member.
  static void fill(Stats& s)
  {
    s.setNrOfAgents(7, 11);
    s.setNrOfMacs(8, 3);
    s.setTotExtMtb(12.25);
    s.setTotO2(kInf);
    s.setTotGlc(-kInf);
    s.setTotTag(kNan);
    s.setStatus(0, YB_DISSEMINATION_UNCERTAIN);
    s.setStatus(1, YB_NONE);
    s.setRecRate(2, 0.1);
    s.setBlEM8NC(1e-300);
    s.setNrTcellsInteractWithExposedMacs(5);
    s.getMtbStatsIntra().getGrowthRateFreq()[1] = 2.5;
    s.getMtbStatsTotal().getReserveRateFreq()[0] = 4.0;
    s.getIntMtbFreq()[4] = 9;
    s.getTcellMacInteraction()[8] = 6;
    s.getTcellExposedMacInteraction()[0] = 2;
    s.getAreaCellDensityExtent()->setCompartmentCount(40);
    s.getMtbExtent()->setCompartmentCount(30);
    s.getGranulomaExtent()[2]->setCompartmentCount(20);
  }
};

TEST_F(StatsArchiveTest, RoundTripKeepsEverySavedMemberAndTheUnsavedOnes)
{
  Stats saved(3, false, false, 2, 2);
  fill(saved);
  saved.setTimePerStep(1.5);
  const std::string text = saveText("stats", saved);

  // Other sample counts, a timing and an accumulator value of its own.
  params().Core_Mac_nrIntMtbBurstCInf = 7;
  Stats loaded(20, false, false, 5, 5);
  loaded.setTimePerStep(3.0);
  loaded.getO2WholeGrid()(2.0);
  const GranulomaExtent* before = loaded.getGranulomaExtent()[0];
  loadText(text, "stats", loaded);

  EXPECT_EQ(saveText("stats", loaded), text);
  EXPECT_EQ(loaded.getNrOfAgents(7), 11);
  EXPECT_EQ(loaded.getTotExtMtb(), 12.25);
  EXPECT_EQ(loaded.getTotO2(), kInf);
  EXPECT_EQ(loaded.getTotGlc(), -kInf);
  EXPECT_TRUE(std::isnan(loaded.getTotTag()));
  EXPECT_EQ(loaded.getBlEM8NC(), 1e-300);
  EXPECT_EQ(loaded.getStatus(0), YB_DISSEMINATION_UNCERTAIN);
  EXPECT_EQ(loaded.getGrowthRateSamples(), 3);
  EXPECT_EQ(loaded.getMtbStatsIntra().getGrowthRateFreq(), std::vector<double>({0.0, 2.5, 0.0}));
  EXPECT_EQ(loaded.getMtbStatsExtra().getMinGrowthRate(), 0.2);
  EXPECT_EQ(loaded.getIntMtbFreq(), std::vector<std::uint32_t>({0, 0, 0, 0, 9}));
  EXPECT_EQ(loaded.getTimePerStep(), 3.0);
  EXPECT_EQ(loaded.getO2WholeGrid().count(), 1u);

  const std::vector<GranulomaExtent*>& extents = loaded.getGranulomaExtent();
  ASSERT_EQ(extents.size(), 3u);
  EXPECT_NE(extents[0], before);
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
  ASSERT_EQ(names.size(), 183u + 9u);
  EXPECT_EQ(names[0], "NrOfAgents");
  EXPECT_EQ(names[182], "reserveSamples");
  const std::vector<std::string> tail(names.begin() + 183, names.end());
  EXPECT_EQ(tail, std::vector<std::string>({"_mtbStatsIntra", "_mtbStatsExtra", "_mtbStatsTotal", "intMtbFreq",
                                            "tcellMacInteraction", "tcellExposedMacInteraction", "granulomaExtent",
                                            "pAreaCellDensityExtent", "pMtbExtent"}));
  EXPECT_EQ(std::count(names.begin(), names.end(), "TimePerStep"), 0);
  const auto at = [&names](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  EXPECT_EQ(at("RecRate"), at("NrRecNonCognate") + 1);

  EXPECT_EQ(childNames(text, "boost_serialization.stats.NrOfMacs.elems").size(), 10u);
  EXPECT_EQ(childNames(text, "boost_serialization.stats._mtbStatsTotal"),
            std::vector<std::string>(
                {"name", "minGrowthRate", "maxGrowthRate", "growthRateFreq", "biomassRateFreq", "reserveRateFreq"}));
  EXPECT_NE(
      text.find("<Status class_id=\"8\" tracking_level=\"0\" version=\"0\">\n\t\t<elems>\n\t\t\t<count>2</count>"),
      std::string::npos);
  EXPECT_NE(text.find("class_name=\"AreaCellDensityExtent\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">\n"
                      "\t\t\t<GranulomaExtent class_id=\"16\" tracking_level=\"0\" version=\"0\">\n"
                      "\t\t\t\t<_name>AreaCellDensity</_name>"),
            std::string::npos);
  EXPECT_NE(text.find("<pMtbExtent class_id_reference=\"17\" object_id_reference=\"_1\"></pMtbExtent>"),
            std::string::npos);
}

TEST_F(StatsArchiveTest, ArrayCountsBelowTheLengthReadOnlyTheLeadingItems)
{
  Stats saved(3, false, false, 2, 2);
  saved.setStatus(0, YB_CLEARANCE);
  saved.setStatus(1, YB_CLEARANCE);
  const std::string text =
      replaced(saveText("stats", saved), "<count>2</count>\n\t\t\t<item>2</item>\n\t\t\t<item>2</item>",
               "<count>1</count>\n\t\t\t<item>2</item>");
  Stats loaded(3, false, false, 2, 2);
  loaded.setStatus(1, YB_UNKNOWN);
  loadText(text, "stats", loaded);
  EXPECT_EQ(loaded.getStatus(0), YB_CLEARANCE);
  EXPECT_EQ(loaded.getStatus(1), YB_UNKNOWN);
}

TEST_F(StatsArchiveTest, BadContentIsRefusedWithItsMessage)
{
  Stats s(3, false, false, 2, 2);
  s.setStatus(0, YB_CLEARANCE);
  s.setStatus(1, YB_CLEARANCE);
  const std::string text = saveText("stats", s);
  const std::string::size_type from = text.find("<count>9</count>", text.find("<tcellMacInteraction>"));
  const std::string nineItems = text.substr(from, text.find("</tcellMacInteraction>") + 22 - from);
  const struct
  {
    std::string from, to, message;
  } cases[] = {
      {"<count>2</count>\n\t\t\t<item>2</item>\n\t\t\t<item>2</item>",
       "<count>3</count>\n\t\t\t<item>2</item>\n\t\t\t<item>2</item>\n\t\t\t<item>2</item>", "array size too short"},
      {"<item>2</item>\n\t\t\t<item>2</item>", "<item>7</item>\n\t\t\t<item>2</item>",
       "Invalid saved state: _stats Status is 7, expected 0 to 6"},
      {"<item>2</item>\n\t\t\t<item>2</item>", "<item>-1</item>\n\t\t\t<item>2</item>",
       "Invalid saved state: _stats Status is -1, expected 0 to 6"},
      {nineItems, "<count>1</count>\n\t\t<item_version>0</item_version>\n\t\t<item>0</item>\n\t</tcellMacInteraction>",
       "Invalid saved state: _stats tcellMacInteraction has 1 entries, expected 9"},
      {"<pMtbExtent class_id_reference=\"17\" object_id_reference=\"_1\"></pMtbExtent>",
       "<pMtbExtent class_id_reference=\"17\" object_id=\"_3\"><GranulomaExtent><_name>Mtb</_name>"
       "<_compartmentCount>0</_compartmentCount></GranulomaExtent></pMtbExtent>",
       "Invalid saved state: _stats pMtbExtent is not the second entry of granulomaExtent"},
  };
  for (const auto& c : cases)
  {
    Stats loaded(3, false, false, 2, 2);
    const std::string bad = replaced(text, c.from, c.to);
    EXPECT_EQ(anyErrorOf([&] { loadText(bad, "stats", loaded); }), c.message) << c.to;
  }
}

TEST_F(StatsArchiveTest, ThreeExtentsOfTheRecordClassesAreRequired)
{
  Stats s(3, false, false, 2, 2);
  const std::string text = saveText("stats", s);
  const std::string third = "\t\t<item class_id=\"18\" class_name=\"TcellExtent\" tracking_level=\"1\" version=\"0\" "
                            "object_id=\"_2\">\n\t\t\t<GranulomaExtent>\n\t\t\t\t<_name>Tcell</_name>\n\t\t\t\t"
                            "<_compartmentCount>0</_compartmentCount>\n\t\t\t</GranulomaExtent>\n\t\t</item>\n";
  const std::string two =
      replaced(replaced(text, third, ""), "version=\"0\">\n\t\t<count>3</count>\n\t\t<item_version>",
               "version=\"0\">\n\t\t<count>2</count>\n\t\t<item_version>");
  Stats loaded(3, false, false, 2, 2);
  EXPECT_EQ(anyErrorOf([&] { loadText(two, "stats", loaded); }),
            "Invalid saved state: _stats granulomaExtent has 2 entries, expected 3");
  // The record keeps its own extents.
  EXPECT_EQ(loaded.getGranulomaExtent().size(), 3u);
}

TEST(YbAccumulatorArchiveTest, RoundTripKeepsTheSixFields)
{
  YbAccumulator<double> saved;
  for (double x : {1.0, 4.0, 2.5})
    saved.add(x);
  YbAccumulator<double> loaded;
  const std::string text = saveText("acc", saved);
  loadText(text, "acc", loaded);
  EXPECT_EQ(loaded.getN(), 3);
  EXPECT_EQ(loaded.getSum(), saved.getSum());
  EXPECT_EQ(loaded.getMean(), saved.getMean());
  EXPECT_EQ(loaded.getM2(), saved.getM2());
  EXPECT_EQ(loaded.getMin(), 1.0);
  EXPECT_EQ(loaded.getMax(), 4.0);
  EXPECT_EQ(childNames(text, "boost_serialization.acc"),
            std::vector<std::string>({"_n", "_sum", "_mean", "_M2", "_min", "_max"}));

  saved.restore(1, kNan, kInf, -kInf, 0.0, 0.0);
  loadText(saveText("acc", saved), "acc", loaded);
  EXPECT_TRUE(std::isnan(loaded.getSum()));
  EXPECT_EQ(loaded.getMean(), kInf);
  EXPECT_EQ(loaded.getM2(), -kInf);
}
