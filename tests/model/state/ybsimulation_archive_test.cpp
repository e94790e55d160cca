#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"
#include "model/agent/mac.h"
#include "tests/model/state/savedstatetestsupport.h"

#include <boost/version.hpp>

#include <cmath>
#include <limits>

using namespace savedstatetest;

namespace
{
// The first "<count>" after the first occurrence of element.
long countAfter(const std::string& text, const std::string& element)
{
  const std::size_t at = text.find("<" + element + ">");
  if (at == std::string::npos)
    return -1;
  const std::size_t count = text.find("<count>", at);
  return std::stol(text.substr(count + 7));
}

std::string attribute(const ptree& node, const char* name)
{
  return node.get<std::string>(std::string("<xmlattr>.") + name, "");
}

class RootElementsTest : public SavedStateTest
{
};
}  // namespace

TEST_F(RootElementsTest, RootIsYbVersion4386WithItsFortyTwoElementsInOrder)
{
  auto sim = shippedModel();
  sim->solve(false);
  const ptree doc = parse(saveText(*sim));
  const ptree& yb = root(doc);
  EXPECT_EQ(attribute(yb, "version"), "4386");
  EXPECT_EQ(attribute(yb, "class_id"), "0");
  const std::vector<std::string> names = childNames(yb);
  ASSERT_EQ(names.size(), 42u);
  EXPECT_EQ(names[0], "_time");
  EXPECT_EQ(names[1], "_grid");
  EXPECT_EQ(names[11], "diffusionMethod");
  EXPECT_EQ(names[37], "_stats");
  EXPECT_EQ(names[38], "nextID");
  EXPECT_EQ(names[41], "g_Rand");
  EXPECT_EQ(yb.get<int>("diffusionMethod"), int(DIFF_ADE_SWAP));
  EXPECT_EQ(childNames(yb.get_child("_grid")), (std::vector<std::string>{"CurrentGrid", "NextGrid"}));
  EXPECT_EQ(childNames(yb.get_child("g_Rand")),
            (std::vector<std::string>{"boost_version", "_seed", "_eng", "_realEng", "_lastReal", "_lastInt"}));
  EXPECT_EQ(yb.get<long>("g_Rand.boost_version"), long(BOOST_VERSION));
  EXPECT_EQ(childNames(yb.get_child("center")), (std::vector<std::string>{"x", "y"}));
}

TEST_F(RootElementsTest, GridElementsInOrderAndSlotAgentsCarryTheirRegisteredClass)
{
  auto sim = emptyModel(5);
  Mac* mac = sim->createMac(Pos2D(1, 1), 0, Mac::MAC_RESTING, 0);
  sim->createDCellZere(Pos2D(2, 2), 0, Mac::MAC_RESTING);
  ASSERT_NE(mac, nullptr);
  const std::string text = saveText(*sim);
  const ptree doc = parse(text);
  const ptree& grid = root(doc).get_child("_grid.CurrentGrid");
  const std::vector<std::string> names = childNames(grid);
  ASSERT_EQ(names.size(), 70u);
  EXPECT_EQ(names[0], "_dim");
  EXPECT_EQ(names[1], "_nKillings");
  EXPECT_EQ(names[13], "_TNF");
  EXPECT_EQ(names[14], "_u_TNF");
  EXPECT_EQ(names[60], "_v_TGFBActive");
  EXPECT_EQ(names[61], "_collagen");
  EXPECT_EQ(names[64], "_agents");
  EXPECT_EQ(names[69], "_ddtsDynamics");
  std::vector<std::string> classes;
  for (const auto& item : grid.get_child("_agents"))
    if (item.first == "item" && attribute(item.second, "class_id") != "-1")
      classes.push_back(attribute(item.second, "class_id"));
  EXPECT_EQ(classes, (std::vector<std::string>{"1", "2"}));

  auto loaded = emptyModel(5);
  loadText(*loaded, text);
  ASSERT_EQ(loaded->getDcellList().size(), 1u);
  EXPECT_EQ(loaded->getCurrentGrid().getAgent(Pos2D(2, 2), 0), loaded->getDcellList()[0]);
  EXPECT_NE(dynamic_cast<const DCellZere*>(loaded->getCurrentGrid().getAgent(Pos2D(2, 2), 0)), nullptr);
  EXPECT_EQ(loaded->getMacList().size(), 1u);
}

TEST_F(RootElementsTest, AHundredSquareGridWritesItsEntryCounts)
{
  auto sim = emptyModel(100);
  const std::string text = saveText(*sim);
  EXPECT_EQ(countAfter(text, "_agents"), 20000);
  EXPECT_EQ(countAfter(text, "_nKillings"), 10000);
  EXPECT_EQ(countAfter(text, "_collagen"), 10000);
  EXPECT_EQ(countAfter(text, "_TNF"), 10404);
  EXPECT_EQ(countAfter(text, "_v_TGFBActive"), 10404);
  EXPECT_EQ(countAfter(text, "_antibioticSimulationGridList"), 0);
}

TEST_F(RootElementsTest, AnAgentInTwoSlotsBothGridsAndAListIsOneObjectAfterLoading)
{
  auto sim = emptyModel(5);
  Mac* mac = sim->createMac(Pos2D(3, 1), 0, Mac::MAC_RESTING, 0);
  sim->getCurrentGrid().setAgent(Pos2D(3, 1), 1, mac);
  auto loaded = emptyModel(5);
  loadText(*loaded, saveText(*sim));
  ASSERT_EQ(loaded->getMacList().size(), 1u);
  const Agent* listed = loaded->getMacList()[0];
  EXPECT_EQ(loaded->getCurrentGrid().getAgent(Pos2D(3, 1), 0), listed);
  EXPECT_EQ(loaded->getCurrentGrid().getAgent(Pos2D(3, 1), 1), listed);
  EXPECT_EQ(loaded->getNextGrid().getAgent(Pos2D(3, 1), 0), listed);
  EXPECT_EQ(loaded->getNextGrid().getAgent(Pos2D(3, 1), 1), listed);
  EXPECT_EQ(listed->getID(), mac->getID());
}

TEST_F(RootElementsTest, SavingTwiceAndSaveLoadSaveGiveTheSameText)
{
  auto sim = shippedModel();
  for (int i = 0; i < 3; ++i)
    sim->solve(false);
  const std::string first = saveText(*sim);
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
  EXPECT_EQ(attribute(root(doc).get_child("_pRecruitment"), "class_id"), "-1");
  auto loaded = emptyModel(5);
  loaded->setRecruitmentMethod(RECR_PROB, nullptr, 0, false);
  ASSERT_NE(loaded->getRecruitment(), nullptr);
  loadText(*loaded, text);
  EXPECT_EQ(loaded->getRecruitment(), nullptr);
}

TEST_F(RootElementsTest, OtherVersionsWarnAndReadOn)
{
  auto sim = emptyModel(5);
  const std::string text = saveText(*sim);
  struct Case
  {
    std::string from, to, warning;
  } cases[] = {
      {"version=\"4386\"", "version=\"4385\"",
       "Warning: Serialization version mismatch!  Trying to serialize 4385 but program is 4386\n"},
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
    EXPECT_EQ(saveText(*loaded), text) << c.to;
  }
}

TEST_F(RootElementsTest, TheGeneratorRoundTripsNonFiniteLastValuesIncluded)
{
  for (double last : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity(), 0.25})
  {
    auto sim = emptyModel(3);
    for (int i = 0; i < 700; ++i)
      g_Rand.getInt(0, 1000);
    for (int i = 0; i < 37; ++i)
      g_Rand.getReal();
    Rand::State state = g_Rand.getState();
    state.lastReal = last;
    g_Rand.setState(state);
    const Rand saved = g_Rand;
    const std::string text = saveText(*sim);
    g_Rand = Rand(99);
    auto loaded = emptyModel(3);
    loadText(*loaded, text);
    Rand::State got = g_Rand.getState();
    if (std::isnan(last))
      EXPECT_TRUE(std::isnan(got.lastReal));
    else
      EXPECT_EQ(got.lastReal, last);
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
  const YbGrid* grids[2] = {&current, &loaded->getNextGrid()};
  for (const YbGrid* grid : grids)
    for (int i = YbGrid::TNF; i <= YbGrid::TGFB_ACTIVE; ++i)
    {
      const YbGrid::GRID_IDX idx = YbGrid::GRID_IDX(i);
      const YbGrid::Layer* arrays[3] = {&grid->molecule(idx), &grid->moleculeU(idx), &grid->moleculeV(idx)};
      const unsigned bits[3] = {YbGrid::ZERO_X, YbGrid::ZERO_U, YbGrid::ZERO_V};
      for (int k = 0; k < 3; ++k)
      {
        bool plusZero = true;
        for (double v : *arrays[k])
          plusZero = plusZero && v == 0.0 && !std::signbit(v);
        EXPECT_EQ(grid->isKnownZero(idx, bits[k]), plusZero) << idx << " array " << k;
      }
    }
}
