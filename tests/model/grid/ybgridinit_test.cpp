/*
 * Checks how a YbGrid gets its starting contents: layer values read from XML elements, and source
 * positions drawn at random. The first fixture holds one 100 x 100 grid and feeds it small Init
 * sections; the second builds its grids on request, after the test has set the source parameters.
 * Refused input is checked by the exception text together with what reached standard error.
 * Several placement tests repeat the expected draws on a copy of the global generator, so the
 * number and order of draws are fixed as well as the positions.
 */
#include "model/grid/ybgrid.h"

#include "model/core/edition.h"
#include "model/core/rand.h"
#include "tests/model/grid/gridtestsupport.h"

#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

namespace
{
// Wraps the elements so that the path YB.Init is present for get_child, which throws on a missing
// path. The subtree is returned by value because the local tree dies with the function.
boost::property_tree::ptree initSection(const std::string& elements)
{
  std::istringstream in("<YB><Init>" + elements + "</Init></YB>");
  boost::property_tree::ptree tree;
  boost::property_tree::read_xml(in, tree);
  return tree.get_child("YB.Init");
}

// Runs f, expecting std::runtime_error with the given text; returns what
// went to standard error meanwhile.
template <class F>
std::string stderrOfFailure(F f, const std::string& what)
{
  // Only one capture of standard error can be active at a time, so both the path without an
  // exception and the one with the expected exception must end it before the next case starts.
  testing::internal::CaptureStderr();
  try
  {
    f();
    testing::internal::GetCapturedStderr();
    ADD_FAILURE() << "no exception, expected " << what;
    return "";
  }
  catch (const std::runtime_error& e)
  {
    // An EXPECT, not an ASSERT: a wrong text is recorded and the captured output is still returned
    // for the caller's own comparison.
    EXPECT_EQ(std::string(e.what()), what);
  }
  return testing::internal::GetCapturedStderr();
}
}  // namespace

class YbGridInitTest : public GridParamsTest
{
protected:
  void SetUp() override
  {
    GridParamsTest::SetUp();
    _grid = std::make_unique<YbGrid>(Pos2D(100, 100), 2, false, false, false);
  }
  // Runs while _grid still exists; the unique_ptr destroys the grid only afterwards, together with
  // the fixture.
  void TearDown() override { freeGroups(*_grid); }

  // With the flag true, value, pos, row, col and offset are read as XML attributes.
  // ElementsWithChildAttributes passes false and gives them as child elements.
  void init(const std::string& elements) { _grid->initNonAgentGrids(initSection(elements), true); }

  std::unique_ptr<YbGrid> _grid;
};

TEST_F(YbGridInitTest, AllMovesTheCopiesWithTheLayerNotTheBorder)
{
  YbGrid& g = *_grid;
  const std::size_t j = g.paddedIndex(Pos2D(7, 8));
  // The layer holds 0 here while its u copy holds 3.0. Setting the layer to 0.5 is a change of
  // 0.5, so the copy must end at 3.5 and not at 0.5.
  g.moleculeU(YbGrid::TNF)[j] = 3.0;
  g.molecule(YbGrid::TNF)[0] = 9.0;  // a border entry
  init(R"x(<TNF value="0.5" pos="all"/>)x");
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 100; ++y)
    {
      const std::size_t k = g.paddedIndex(Pos2D(x, y));
      ASSERT_EQ(g.getTNF(Pos2D(x, y)), 0.5);
      ASSERT_EQ(g.moleculeV(YbGrid::TNF)[k], 0.5);
      // The u copy at j started from 3.0 and is checked after the loop; its v copy started at 0
      // like the others and needs no exception.
      if (k != j)
      {
        ASSERT_EQ(g.moleculeU(YbGrid::TNF)[k], 0.5);
      }
    }
  EXPECT_EQ(g.moleculeU(YbGrid::TNF)[j], 3.5);  // moved by the same difference
  // Index 0 and the last padded index lie in the border around the 100 x 100 compartments. The
  // value placed there must survive, and the untouched entries must stay 0.
  EXPECT_EQ(g.molecule(YbGrid::TNF)[0], 9.0);
  EXPECT_EQ(g.moleculeU(YbGrid::TNF)[0], 0.0);
  EXPECT_EQ(g.molecule(YbGrid::TNF)[g.paddedSize() - 1], 0.0);
}

TEST_F(YbGridInitTest, SinglePositionsUseTheSetRule)
{
  YbGrid& g = *_grid;
  const std::size_t j = g.paddedIndex(Pos2D(50, 50));
  g.moleculeU(YbGrid::TNF)[j] = 3.0;
  g.moleculeV(YbGrid::TNF)[j] = 1.0;
  // Covers the ways to name one compartment: center is (50, 50) on a 100 x 100 grid, row and col
  // are x and y, and an offset is added to pos, so (1, 2) with (1,1) gives (2, 3).
  init(R"x(<TNF value="0.5" pos="center"/>)x"
       R"x(<nDeaths value="4" row="1" col="2"/>)x"
       R"x(<CCL2 value="2" pos="(1, 2)" offset="(1,1)"/>)x"
       R"x(<O2 value="1.5" pos="all"/><O2 value="7" pos="(3, 4)"/>)x"
       R"x(<tnf value="9" pos="all"/>)x");
  EXPECT_EQ(g.getTNF(Pos2D(50, 50)), 0.5);
  // The layer rises from 0 to 0.5, so both copies rise by 0.5 from their own values: u from 3.0 to
  // 3.5 and v from 1.0 to 1.5.
  EXPECT_EQ(g.moleculeU(YbGrid::TNF)[j], 3.5);
  EXPECT_EQ(g.moleculeV(YbGrid::TNF)[j], 1.5);
  EXPECT_EQ(g.getTNF(Pos2D(50, 51)), 0.0);  // and "tnf" is no layer name
  EXPECT_EQ(g.getNDeaths(Pos2D(1, 2)), 4);
  EXPECT_EQ(g.getCCL2(Pos2D(2, 3)), 2.0);
  EXPECT_EQ(g.getCCL2(Pos2D(1, 2)), 0.0);
  // The single O2 entry replaces the 1.5 of the "all" entry at (3, 4) and leaves the other
  // compartments as they were.
  EXPECT_EQ(g.getO2(Pos2D(3, 4)), 7.0);
  EXPECT_EQ(g.getO2(Pos2D(3, 5)), 1.5);
  EXPECT_EQ(g.getO2(Pos2D(99, 0)), 1.5);
}

TEST_F(YbGridInitTest, IntLayersTruncate)
{
  YbGrid& g = *_grid;
  init(R"x(<nKillings value="2.9" pos="all"/><trappedCaseation value="1.7" pos="(4, 5)"/>)x"
       R"x(<healingTime value="2147483647" pos="(0, 0)"/><trappedCaseation value="32767" pos="(0, 1)"/>)x" YB_ROW_IN(
           SIM, R"x(<collagen value="  0.25 " pos="all"/>)x"));
  // The fraction is dropped, not rounded: 2.9 is stored as 2, and 1.7 below as 1, which is enough
  // to make that compartment caseated.
  EXPECT_EQ(g.getNKillings(Pos2D(0, 0)), 2);
  EXPECT_EQ(g.getNKillings(Pos2D(99, 99)), 2);
  EXPECT_EQ(g.getTrappedCaseation(Pos2D(4, 5)), 1);
  EXPECT_TRUE(g.isCaseated(Pos2D(4, 5)));
  // The largest values the two layers can hold must still be accepted; BadEntriesAreReported
  // covers values beyond them.
  EXPECT_EQ(g.getHealingTime(Pos2D(0, 0)), 2147483647);
  EXPECT_EQ(g.getTrappedCaseation(Pos2D(0, 1)), 32767);
#if !YB_LEGACY
  // Blanks around a number are allowed, although trailing letters are refused. This layer is only
  // checked outside the legacy edition.
  EXPECT_EQ(g.getCollagen(Pos2D(5, 5)), 0.25);
#endif
}

TEST_F(YbGridInitTest, ElementsWithChildAttributes)
{
  _grid->initNonAgentGrid(initSection("<il10><value>0.5</value><pos>all</pos></il10>"
                                      "<il10><value>2</value><row>3</row><col>4</col></il10>"),
                          false, "il10");
  // The second element addresses one compartment by row and col, so 2 replaces the 0.5 that the
  // first stored everywhere.
  EXPECT_EQ(_grid->getIl10(Pos2D(3, 4)), 2.0);
  EXPECT_EQ(_grid->getIl10(Pos2D(0, 0)), 0.5);
}

TEST_F(YbGridInitTest, BadEntriesAreReported)
{
  // An element that must be refused, with the exact text it leaves on standard error. The
  // exception itself says "Fatal error" in each case.
  struct Case
  {
    const char* element;
    const char* stderrText;
  };
  // The range cases matter because a plain conversion would not fail visibly: 65537 cut to 16 bits
  // is 65537 - 65536 = 1, a plausible caseation count, and converting 3e9 or 1e300 to a 32-bit int
  // is undefined. Row 100 is the first one past the valid range of 0 to 99.
  const Case cases[] = {
      {R"x(<TNF pos="all"/>)x", "YbGrid::initNonAgentGrid: TNF, no value was specified.\n"},
      {R"x(<nKillings value="-1" pos="all"/>)x",
       "YbGrid::initNonAgentGrid: nKillings, invalid value of  -1, it is < 0.0\n"},
      {R"x(<CCL2 value="1"/>)x", "YbGrid::initNonAgentGrid: CCL2Row error - missing or invalid data\n"},
      {R"x(<nDeaths value="1" row="100" col="0"/>)x",
       "YbGrid::initNonAgentGrid: nDeathsX Coordinate out of bounds,  x coordinate = 100\n"},
      {R"x(<O2 value="1" pos="(3,4" />)x",
       "YbGrid::initNonAgentGrid: O2Form error: missing ) or extra digits in y-coordinate in (3,4\n"},
      {R"x(<TNF value="abc" pos="all"/>)x",
       "YbGrid::initNonAgentGrid: TNF, invalid value of  abc, it is not a number\n"},
      {R"x(<TNF value="" pos="all"/>)x", "YbGrid::initNonAgentGrid: TNF, invalid value of  , it is not a number\n"},
      {R"x(<TNF value="0.5abc" pos="all"/>)x",
       "YbGrid::initNonAgentGrid: TNF, invalid value of  0.5abc, it is not a number\n"},
      {R"x(<nKillings value="3e9" pos="all"/>)x",
       "YbGrid::initNonAgentGrid: nKillings, invalid value of  3e9, it does not fit the layer (largest value "
       "2147483647)\n"},
      {R"x(<nKillings value="1e300" pos="(1, 1)"/>)x",
       "YbGrid::initNonAgentGrid: nKillings, invalid value of  1e300, it does not fit the layer (largest value "
       "2147483647)\n"},
      {R"x(<trappedCaseation value="65537" pos="all"/>)x",
       "YbGrid::initNonAgentGrid: trappedCaseation, invalid value of  65537, it does not fit the layer (largest "
       "value 32767)\n"},
  };
  for (const Case& c : cases)
  {
    // Names the element in a failure message, since the cases share one check.
    SCOPED_TRACE(c.element);
    EXPECT_EQ(stderrOfFailure([&] { init(c.element); }, "Fatal error"), c.stderrText);
  }
  // Nothing was stored by the refused entries.
  EXPECT_EQ(_grid->getTNF(Pos2D(0, 0)), 0.0);
  // (1, 1) is the position of the 1e300 entry and is also covered by the "all" entries, so a value
  // stored before the refusal would show here.
  EXPECT_EQ(_grid->getNKillings(Pos2D(1, 1)), 0);
  EXPECT_EQ(_grid->getTrappedCaseation(Pos2D(1, 1)), 0);
  EXPECT_FALSE(_grid->isCaseated(Pos2D(1, 1)));
}

TEST_F(YbGridInitTest, UnknownLayerNameAndMissingAttributes)
{
  // An unknown name is reported in the exception text alone and standard error stays empty, unlike
  // the bad values above.
  EXPECT_EQ(stderrOfFailure([&] { _grid->initNonAgentGrid(initSection(""), true, "tnf"); },
                            "YbGrid::initNonAgentGrid, invalid grid name of tnf"),
            "");
  // Without any attribute the element has no attribute node at all, so the property tree's own
  // exception comes out. An element that has pos but no value gets the loader's message instead.
  EXPECT_THROW(init("<TNF>0.5</TNF>"), boost::property_tree::ptree_bad_path);
}

class YbGridSourcesTest : public GridParamsTest
{
protected:
  void TearDown() override
  {
    if (_grid)
      freeGroups(*_grid);
  }
  // Frees the groups of the previous grid before replacing it. References to the old grid or its
  // source list are invalid after the call.
  YbGrid& grid(int dimX, int dimY)
  {
    if (_grid)
      freeGroups(*_grid);
    _grid = std::make_unique<YbGrid>(Pos2D(dimX, dimY), 2, false, false, false);
    return *_grid;
  }

  std::unique_ptr<YbGrid> _grid;
};

TEST_F(YbGridSourcesTest, OnePerSubgridThenAnywhereInside)
{
  // Ten sources give 3 x 3 = 9 subgrids, the largest square not above ten, with one source each.
  // The tenth is placed without a subgrid.
  params().Core_nrSources = 10;
  params().Core_sourceBorderSize = 5;
  g_Rand.setSeed(11);
  YbGrid& g = grid(100, 100);
  g.initSources();
  // Must be a copy, because the second call of grid() destroys the grid that owns this list.
  const std::vector<Pos2D> s = g.getSources();
  ASSERT_EQ(s.size(), 10u);
  std::set<Pos2D> distinct(s.begin(), s.end());
  EXPECT_EQ(distinct.size(), 10u);
  for (int k = 0; k < 9; ++k)
  {
    // The inner area is 100 - 2 * 5 = 90 wide, so a subgrid spans 30. For k = 5, i = 1 and j = 2,
    // which allows x from 35 to 64 and y from 65 to 94.
    const int i = k / 3, j = k % 3;
    EXPECT_GE(s[k].x, 5 + 30 * i) << k;
    EXPECT_LE(s[k].x, 34 + 30 * i) << k;
    EXPECT_GE(s[k].y, 5 + 30 * j) << k;
    EXPECT_LE(s[k].y, 34 + 30 * j) << k;
  }
  EXPECT_GE(s[9].x, 5);
  EXPECT_LE(s[9].x, 94);
  EXPECT_GE(s[9].y, 5);
  EXPECT_LE(s[9].y, 94);

  // The same seed places the same sources.
  g_Rand.setSeed(11);
  YbGrid& again = grid(100, 100);
  again.initSources();
  EXPECT_EQ(again.getSources(), s);
}

TEST_F(YbGridSourcesTest, DrawSequence)
{
  // 2 sources on 7 x 5 with border 1: one stratified (real draws for x then
  // y over the whole inner area, narrowed to float), one from integer draws.
  params().Core_nrSources = 2;
  params().Core_sourceBorderSize = 1;
  g_Rand.setSeed(5);
  // The expected draws are taken from this copy, which leaves g_Rand in its starting state for the
  // grid.
  Rand r = g_Rand;
  // The inner area is 7 - 2 = 5 by 5 - 2 = 3. Initializers in one declaration run from left to
  // right, so x is drawn before y.
  const double x = r.getReal(0.0, 5.0), y = r.getReal(0.0, 3.0);
  // The narrowing to float is repeated because it can round a draw up to the next whole number and
  // so change the compartment. Adding 1 skips the border.
  const Pos2D first(static_cast<int>(std::floor(static_cast<float>(x))) + 1,
                    static_cast<int>(std::floor(static_cast<float>(y))) + 1);
  Pos2D second;
  do
  {
    // Separate statements fix the order of the two draws; as arguments of one constructor call
    // their order would be unspecified. A collision redraws both.
    const int sx = r.getInt(0, 4);
    const int sy = r.getInt(0, 2);
    second = Pos2D(sx + 1, sy + 1);
  } while (second == first);

  YbGrid& g = grid(7, 5);
  g.initSources();
  ASSERT_EQ(g.getSources().size(), 2u);
  EXPECT_EQ(g.getSources()[0], first);
  EXPECT_EQ(g.getSources()[1], second);
  EXPECT_TRUE(g_Rand == r);
}

TEST_F(YbGridSourcesTest, DeterministicSourcesAreAvoided)
{
  // A 2 x 2 inner area with one source already placed: the three random
  // sources take the three free compartments, whatever the seed.
  params().Core_nrSources = 3;
  params().Core_sourceBorderSize = 1;
  YbGrid& g = grid(4, 4);
  for (unsigned seed = 1; seed <= 5; ++seed)
  {
    g_Rand.setSeed(seed);
    // Resets the list for each seed. initSources appends to what it finds, so one source plus
    // three gives the four checked below.
    g.getSources() = {Pos2D(1, 1)};
    g.initSources();
    const std::vector<Pos2D>& s = g.getSources();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(std::set<Pos2D>(s.begin(), s.end()),
              (std::set<Pos2D>{Pos2D(1, 1), Pos2D(1, 2), Pos2D(2, 1), Pos2D(2, 2)}));
  }
}

TEST_F(YbGridSourcesTest, DrawRoundingUpToTheEdgeStaysOnTheGrid)
{
  // Force the real engine's next outputs: 1 - 2^-48 for x, 0.5 for y. Over
  // [0, 3) the x draw is 3 - 3 2^-48, which narrowed to float is 3.0: one
  // past the last column of a grid without border.
  params().Core_nrSources = 1;
  params().Core_sourceBorderSize = 0;
  // Starts from the current state, so that only the fields behind the real draws are replaced.
  Rand::State st = g_Rand.getState();
  st.realValues.fill(0.0);
  st.realValues[14] = 1.0 - std::ldexp(1.0, -48);
  st.realValues[15] = 0.5;
  st.realCarry = 0.0;
  st.realIndex = 0;
  g_Rand.setState(st);

  YbGrid& g = grid(3, 3);
  g.initSources();
  ASSERT_EQ(g.getSources().size(), 1u);
  // Column 3 does not exist on a 3 x 3 grid, so x is held at 2. For y, 0.5 * 3 = 1.5 falls in row
  // 1.
  EXPECT_EQ(g.getSources()[0], Pos2D(2, 1));
}

TEST_F(YbGridSourcesTest, ImpossiblePlacements)
{
  // The border is checked even when there are no sources to place.
  params().Core_nrSources = 0;
  params().Core_sourceBorderSize = 60;
  EXPECT_EQ(stderrOfFailure([&] { grid(100, 100).initSources(); },
                            "x dimension size of 100 is too small for the border size of 60 (for a total border "
                            "size of 120)"),
            "");
  // The total border of 60 fits the x size of 100, so the check gets as far as y, where 50 is too
  // small.
  params().Core_sourceBorderSize = 30;
  EXPECT_EQ(stderrOfFailure([&] { grid(100, 50).initSources(); },
                            "y dimension size of 50 is too small for the border size of 30 (for a total border size "
                            "of 60)"),
            "");

  params().Core_nrSources = 96;
  params().Core_sourceBorderSize = 45;
  YbGrid& full = grid(100, 100);
  // A border of 45 leaves 10 x 10 = 100 compartments. These five lie in the border but still
  // count, so 5 + 96 = 101 is one too many.
  full.getSources() = {Pos2D(0, 0), Pos2D(0, 1), Pos2D(0, 2), Pos2D(0, 3), Pos2D(0, 4)};
  EXPECT_EQ(stderrOfFailure([&] { full.initSources(); }, "Fatal error"),
            "Error initializing the grid with sources: \n"
            "Cannot place 101 sources (5 deterministic, 96 random) on a 100x100 grid using a vascular source border "
            "size of 45.\n");
  EXPECT_EQ(full.getSources().size(), 5u);

  // Subgrid (0, 0) of a 2 x 2 division of a 4 x 4 grid is already full:
  // after the first draw and 2 x (2 x 2) redraws the placement gives up.
  params().Core_nrSources = 4;
  params().Core_sourceBorderSize = 0;
  YbGrid& blocked = grid(4, 4);
  blocked.getSources() = {Pos2D(0, 0), Pos2D(0, 1), Pos2D(1, 0), Pos2D(1, 1)};
  g_Rand.setSeed(3);
  Rand r = g_Rand;
  // One first draw and eight redraws, each taking an x and a y within a subgrid of size 4 / 2 = 2.
  for (int k = 0; k < 9; ++k)
  {
    r.getReal(0.0, 2.0);
    r.getReal(0.0, 2.0);
  }
  EXPECT_EQ(stderrOfFailure([&] { blocked.initSources(); }, "Fatal error"),
            "Error placing source on the grid after 8 attempts, in subgrid (0, 0) with compartment ranges (0, "
            "2)x(0, 2)\n");
  EXPECT_EQ(blocked.getSources().size(), 4u);
  // Equal generators show that the search stopped after exactly these 18 real draws.
  EXPECT_TRUE(g_Rand == r);

  params().Core_nrSources = -1;
  EXPECT_EQ(stderrOfFailure([&] { grid(10, 10).initSources(); },
                            "YbGrid::initSources, invalid number of sources of -1, it is < 0"),
            "");
  // A valid number of sources again, so that the border size is what gets refused.
  params().Core_nrSources = 1;
  params().Core_sourceBorderSize = -2;
  EXPECT_EQ(stderrOfFailure([&] { grid(10, 10).initSources(); },
                            "YbGrid::initSources, invalid source border size of -2, it is < 0"),
            "");
}
