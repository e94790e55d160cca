/*
 * Saves the statistics and an accumulator, reads them into objects that already hold other values,
 * and checks which values the file replaces and which the receiver keeps. Bad input is made by
 * swapping one fragment of a good text through replaced(), so the fragments have to match the
 * written layout exactly, tabs and line breaks included. Many of them look for the item value 2,
 * the number under which YB_CLEARANCE is written.
 */
#include "model/core/ybaccumulator.h"
#include "model/stats/stats.h"

#include "tests/model/state/archivetestsupport.h"
#include "tests/model/state/statsarchivetestsupport.h"
#include "tests/support/editionbuild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using archivetest::anyErrorOf;
using archivetest::childNames;
using archivetest::loadText;
using archivetest::replaced;
using archivetest::saveText;
using statsarchivetest::kInf;
using statsarchivetest::kNan;

TEST_F(StatsArchiveTest, RoundTripKeepsEverySavedMemberAndTheUnsavedOnes)
{
  Stats saved = editionbuild::stats(3, false, false, 2, 2);
  fill(saved);
  saved.setTimePerStep(1.5);
  const std::string text = saveText("stats", saved);

  // Other sample counts, a timing and an accumulator value of its own.
  params().Core_Mac_nrIntMtbBurstCInf = 7;
  // The receiver is built with other counts than the saved object, yet must come back with the
  // five saved entries of the frequency list.
  Stats loaded = editionbuild::stats(20, false, false, 5, 5);
  loaded.setTimePerStep(3.0);
  loaded.getO2WholeGrid()(2.0);
  loadText(text, "stats", loaded);

  // Equal texts cover every written member; the checks below name some of them to show that the
  // values also reach the getters.
  EXPECT_EQ(saveText("stats", loaded), text);
  EXPECT_EQ(loaded.getNrOfAgents(LAST_AGENT_TYPE), 11);
  EXPECT_EQ(loaded.getTotExtMtb(), 12.25);
  EXPECT_EQ(loaded.getTotO2(), kInf);
  EXPECT_EQ(loaded.getTotGlc(), -kInf);
  // NaN is unequal even to itself, so EXPECT_EQ could not be used here.
  EXPECT_TRUE(std::isnan(loaded.getTotTag()));
  EXPECT_EQ(loaded.getBlEM8NC(), 1e-300);
  EXPECT_EQ(loaded.getStatus(0), YB_DISSEMINATION_UNCERTAIN);
  EXPECT_EQ(loaded.getIntMtbFreq(), std::vector<std::uint32_t>({0, 0, 0, 0, 9}));
  // The receiver's own 3.0 stays, not the saved object's 1.5, and its accumulator keeps its single
  // sample: neither is touched by a load.
  EXPECT_EQ(loaded.getTimePerStep(), 3.0);
  EXPECT_EQ(loaded.getO2WholeGrid().count(), 1u);
}

TEST_F(StatsArchiveTest, ArrayCountsBelowTheLengthReadOnlyTheLeadingItems)
{
  Stats saved = editionbuild::stats(3, false, false, 2, 2);
  saved.setStatus(0, YB_CLEARANCE);
  saved.setStatus(1, YB_CLEARANCE);
  // Shortens the status array from two items to one, keeping count and items in agreement.
  const std::string text =
      replaced(saveText("stats", saved), "<count>2</count>\n\t\t\t<item>2</item>\n\t\t\t<item>2</item>",
               "<count>1</count>\n\t\t\t<item>2</item>");
  Stats loaded = editionbuild::stats(3, false, false, 2, 2);
  // Differs from the saved value, so the check below can tell an untouched entry from one that was
  // read.
  loaded.setStatus(1, YB_UNKNOWN);
  loadText(text, "stats", loaded);
  EXPECT_EQ(loaded.getStatus(0), YB_CLEARANCE);
  EXPECT_EQ(loaded.getStatus(1), YB_UNKNOWN);
}

TEST_F(StatsArchiveTest, BadContentIsRefusedWithItsMessage)
{
  Stats s = editionbuild::stats(3, false, false, 2, 2);
  s.setStatus(0, YB_CLEARANCE);
  s.setStatus(1, YB_CLEARANCE);
  const std::string text = saveText("stats", s);
#if !YB_LEGACY
  // The T-cell interactions and the extents are the simulator's own.
  const std::string::size_type from = text.find("<count>9</count>", text.find("<tcellMacInteraction>"));
  // Runs from the count through the closing tag, whose length is the 22 added, because the
  // replacement in the table brings its own closing tag.
  const std::string nineItems = text.substr(from, text.find("</tcellMacInteraction>") + 22 - from);
#endif
  // The first row adds a third item along with the higher count, so what is refused is the fixed
  // length of two. The values 7 and -1 lie just outside 0 to 6. The last row turns a reference to
  // an object already read into an object of its own, which breaks the identity with the second
  // extent. nineItems exists only outside the legacy edition, hence YB_ROW_IN around the rows that
  // need it.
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
      YB_ROW_IN(SIM,
                {nineItems,
                 "<count>1</count>\n\t\t<item_version>0</item_version>\n\t\t<item>0</item>\n\t</tcellMacInteraction>",
                 "Invalid saved state: _stats tcellMacInteraction has 1 entries, expected 9"},
                {"<pMtbExtent class_id_reference=\"17\" object_id_reference=\"_1\"></pMtbExtent>",
                 "<pMtbExtent class_id_reference=\"17\" object_id=\"_3\"><GranulomaExtent><_name>Mtb</_name>"
                 "<_compartmentCount>0</_compartmentCount></GranulomaExtent></pMtbExtent>",
                 "Invalid saved state: _stats pMtbExtent is not the second entry of granulomaExtent"})};
  for (const auto& c : cases)
  {
    // A new receiver for each case, as a refused load may have filled part of the last one.
    Stats loaded = editionbuild::stats(3, false, false, 2, 2);
    const std::string bad = replaced(text, c.from, c.to);
    EXPECT_EQ(anyErrorOf([&] { loadText(bad, "stats", loaded); }), c.message) << c.to;
  }
}

TEST(YbAccumulatorArchiveTest, RoundTripKeepsTheSixFields)
{
  YbAccumulator<double> saved;
  // The three samples sum to 7.5 with a mean of 2.5; the smallest comes first and the largest in
  // the middle, so neither is simply the last one added.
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

  // Sets the fields directly, in the order in which they are saved, to bring in NaN and both
  // infinities. The receiver still holds the first round's values, so the load has to overwrite
  // them.
  saved.restore(1, kNan, kInf, -kInf, 0.0, 0.0);
  loadText(saveText("acc", saved), "acc", loaded);
  EXPECT_TRUE(std::isnan(loaded.getSum()));
  EXPECT_EQ(loaded.getMean(), kInf);
  EXPECT_EQ(loaded.getM2(), -kInf);
}
