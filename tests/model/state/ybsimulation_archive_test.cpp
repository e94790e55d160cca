/*
 * Checks that a model written as text comes back the same when loaded into a second model. Most
 * cases build a small model, put one unusual value in it, save it with saveText, load that text
 * into a fresh emptyModel and compare fields or the text of a second save. The random generator
 * g_Rand is global yet part of the saved state, so a load replaces it for the whole program and
 * the order of draws, saves and loads matters.
 */
#include "model/agent/mac.h"
#include "model/state/ybsimulationversion.h"
#include "tests/model/state/savedstatetestsupport.h"

#include <boost/version.hpp>

#include <cmath>
#include <limits>

using namespace savedstatetest;

// Also the fixture of the simulator's own root and grid layout cases.
using RootElementsTest = SavedStateTest;

TEST_F(RootElementsTest, AHundredSquareGridWritesItsEntryCounts)
{
  auto sim = emptyModel(100);
  const std::string text = saveText(*sim);
  // Collagen and TGF-beta are the simulator's own layers.
  const struct
  {
    const char* element;
    // For side 100, a plain layer has 100 * 100 = 10000 entries, the agents take two slots per
    // cell (20000), and a molecule layer has a border one cell wide, so 102 * 102 = 10404.
    long count;
  } cases[] = {{"_agents", 20000},
               {"_nKillings", 10000},
               {"_TNF", 10404},
               {"_antibioticSimulationGridList", 0},
               YB_ROW_IN(SIM, {"_collagen", 10000}, {"_v_TGFBActive", 10404})};
  for (const auto& c : cases)
    EXPECT_EQ(countAfter(text, c.element), c.count) << c.element;
}

TEST_F(RootElementsTest, AnAgentInTwoSlotsBothGridsAndAListIsOneObjectAfterLoading)
{
  auto sim = emptyModel(5);
  Mac* mac = sim->createMac(Pos2D(3, 1), 0, Mac::MAC_RESTING, 0);
  // Only the current grid gets the second slot here, yet after loading the next grid is expected
  // to hold the agent there too.
  sim->getCurrentGrid().setAgent(Pos2D(3, 1), 1, mac);
  auto loaded = emptyModel(5);
  loadText(*loaded, saveText(*sim));
  ASSERT_EQ(loaded->getMacList().size(), 1u);
  const Agent* listed = loaded->getMacList()[0];
  // Comparing pointers, not IDs, is what shows that the load made one object and not a copy per
  // place that refers to it.
  EXPECT_EQ(loaded->getCurrentGrid().getAgent(Pos2D(3, 1), 0), listed);
  EXPECT_EQ(loaded->getCurrentGrid().getAgent(Pos2D(3, 1), 1), listed);
  EXPECT_EQ(loaded->getNextGrid().getAgent(Pos2D(3, 1), 0), listed);
  EXPECT_EQ(loaded->getNextGrid().getAgent(Pos2D(3, 1), 1), listed);
  EXPECT_EQ(listed->getID(), mac->getID());
}

TEST_F(RootElementsTest, SavingTwiceAndSaveLoadSaveGiveTheSameText)
{
  auto sim = shippedModel();
  // A few steps fill the model with state that an empty one would lack.
  for (int i = 0; i < 3; ++i)
    sim->solve(false);
  const std::string first = saveText(*sim);
  // A save must not alter what it writes, neither the model nor the generator.
  EXPECT_EQ(saveText(*sim), first);
  auto loaded = emptyModel();
  loadText(*loaded, first);
  EXPECT_EQ(saveText(*loaded), first);
}

TEST_F(RootElementsTest, NullRecruitmentReadsBackNull)
{
  auto sim = emptyModel(5);
  const std::string text = saveText(*sim);
  const ptree doc = parse(text);
  // Boost marks a null pointer in its archives with class_id -1.
  EXPECT_EQ(attribute(root(doc).get_child("_pRecruitment"), "class_id"), "-1");
  auto loaded = emptyModel(5);
  // The target starts with a method set, so a null after the load can only come from the load
  // itself.
  loaded->setRecruitmentMethod(RECR_PROB, nullptr, 0, false);
  ASSERT_NE(loaded->getRecruitment(), nullptr);
  loadText(*loaded, text);
  EXPECT_EQ(loaded->getRecruitment(), nullptr);
}

TEST_F(RootElementsTest, OtherVersionsWarnAndReadOn)
{
  auto sim = emptyModel(5);
  const std::string text = saveText(*sim);
  const std::string version = std::to_string(yb_archive::YB_STATE_VERSION);
  const std::string older = std::to_string(yb_archive::YB_STATE_VERSION - 1);
  struct Case
  {
    std::string from, to, warning;
  } cases[] = {
      {"version=\"" + version + "\"", "version=\"" + older + "\"",
       "Warning: Serialization version mismatch!  Trying to serialize " + older + " but program is " + version + "\n"},
      {"<boost_version>" + std::to_string(BOOST_VERSION) + "</boost_version>", "<boost_version>104800</boost_version>",
       "Warning: Boost library version for serialized RNG is not the same.  Continuing simulation may lead to "
       "unexpected results\n"},
  };
  for (const Case& c : cases)
  {
    auto loaded = emptyModel(5);
    testing::internal::CaptureStderr();
    loadText(*loaded, replaced(text, c.from, c.to));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(c.warning), std::string::npos) << c.to;
    // The load went on to the end despite the warning, and the new save carries the program's own
    // version numbers again, hence the unmodified text.
    EXPECT_EQ(saveText(*loaded), text) << c.to;
  }
}

TEST_F(RootElementsTest, TheGeneratorRoundTripsNonFiniteLastValuesIncluded)
{
  for (double last : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity(), 0.25})
  {
    auto sim = emptyModel(3);
    // Draws of both kinds move the generator well away from its freshly seeded state before it is
    // saved.
    for (int i = 0; i < 700; ++i)
      g_Rand.getInt(0, 1000);
    for (int i = 0; i < 37; ++i)
      g_Rand.getReal();
    Rand::State state = g_Rand.getState();
    state.lastReal = last;
    g_Rand.setState(state);
    // This copy keeps the sequence to compare with, since g_Rand is overwritten below.
    const Rand saved = g_Rand;
    const std::string text = saveText(*sim);
    // Another seed makes sure that a load which left the generator alone would fail the
    // comparisons.
    g_Rand = Rand(99);
    auto loaded = emptyModel(3);
    loadText(*loaded, text);
    Rand::State got = g_Rand.getState();
    // NaN compares unequal even to itself, so it needs its own check.
    if (std::isnan(last))
      EXPECT_TRUE(std::isnan(got.lastReal));
    else
      EXPECT_EQ(got.lastReal, last);
    // The last value has been compared above; zeroing it on both sides leaves the rest of the
    // state for the text comparison.
    state.lastReal = got.lastReal = 0;
    EXPECT_EQ(randText(got), randText(state));
    Rand reference = saved;
    for (int i = 0; i < 1000; ++i)
      ASSERT_EQ(g_Rand.getInt(0, 1 << 30), reference.getInt(0, 1 << 30));
  }
  auto sim = emptyModel(3);
  Rand::State state = g_Rand.getState();
  state.lastReal = -std::numeric_limits<double>::infinity();
  g_Rand.setState(state);
  EXPECT_NE(saveText(*sim).find("<_lastReal>-inf</_lastReal>"), std::string::npos);
}

// A loaded grid learns from the values which molecule arrays are +0 (the
// solvers pass over those): a -0 or a border value must keep its array
// unknown, and nothing known before the load may survive it.
TEST_F(RootElementsTest, ALoadedGridKnowsExactlyItsZeroArrays)
{
  auto sim = emptyModel(5);
  YbGrid& g = sim->getCurrentGrid();
  g.setTNF(Pos2D(2, 3), 4.0);
  // -0.0 == 0.0 holds, so a test by value alone would wrongly take this array for +0.
  g.moleculeU(YbGrid::IL10)[8] = -0.0;
  g.moleculeV(YbGrid::CCL2)[1] = 1e-300;  // on the border
  auto loaded = emptyModel(5);
  loadText(*loaded, saveText(*sim));
  const YbGrid& current = loaded->getCurrentGrid();
  EXPECT_FALSE(current.isKnownZero(YbGrid::TNF, YbGrid::ZERO_X));
  EXPECT_FALSE(current.isKnownZero(YbGrid::TNF, YbGrid::ZERO_U));
  EXPECT_FALSE(current.isKnownZero(YbGrid::IL10, YbGrid::ZERO_U));
  EXPECT_TRUE(current.isKnownZero(YbGrid::IL10, YbGrid::ZERO_X | YbGrid::ZERO_V));
  EXPECT_FALSE(current.isKnownZero(YbGrid::CCL2, YbGrid::ZERO_V));
  EXPECT_TRUE(current.isKnownZero(YbGrid::CCL2, YbGrid::ZERO_X | YbGrid::ZERO_U));
  // The checks above name chosen arrays; this pass compares the flag of each molecule's three
  // arrays with their actual values, on both grids.
  const YbGrid* grids[2] = {&current, &loaded->getNextGrid()};
  for (const YbGrid* grid : grids)
    for (int i = YbGrid::TNF; i <= YbGrid::LAST_MOLECULE; ++i)
    {
      const YbGrid::GRID_IDX idx = YbGrid::GRID_IDX(i);
      const YbGrid::Layer* arrays[3] = {&grid->molecule(idx), &grid->moleculeU(idx), &grid->moleculeV(idx)};
      const unsigned bits[3] = {YbGrid::ZERO_X, YbGrid::ZERO_U, YbGrid::ZERO_V};
      for (int k = 0; k < 3; ++k)
      {
        bool plusZero = true;
        for (double v : *arrays[k])
          plusZero = plusZero && v == 0.0 && !std::signbit(v);
        // Equality fails both ways: for a flag claiming zero over another value, and for a +0
        // array left unknown.
        EXPECT_EQ(grid->isKnownZero(idx, bits[k]), plusZero) << idx << " array " << k;
      }
    }
}
