// One more row in each record table (extrarows.def): the row alone gives a
// layer, agent number or macrophage field that is made, copied, saved and
// loaded, and shown wherever its table's rows are. Only the grid, agent and
// macrophage code is built with the rows (CMakeLists.txt), so the tests use
// those classes alone, never a whole simulation.

#include "gui/names/scalardatasetnames.h"
#include "model/agent/mac.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbagentfbagroup.h"
#include "model/mtb/mtbagentgroup.h"
#include "model/mtb/mtbnumberfbagroup.h"
#include "model/mtb/mtbnumbergroup.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "tests/model/state/archivetestsupport.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class TableRowsTest : public ModelTest
{
protected:
  static constexpr int SIDE = 20;
  TableRowsTest() { params() = *paramfiletest::loadSet(paramfiletest::shippedTree(), Pos2D(SIDE, SIDE)).params; }
  static YbGrid emptyGrid() { return YbGrid(Pos2D(SIDE, SIDE), 2, false, false, false); }
};

template <class Archive>
void registerGroups(Archive& ar)
{
  ar.template register_type<MtbNumberGroup>();
  ar.template register_type<MtbAgentGroup>();
  ar.template register_type<MtbNumberFbaGroup>();
  ar.template register_type<MtbAgentFbaGroup>();
}

// Field k (from 0) of a comma-separated line.
std::string field(const std::string& line, int k)
{
  std::istringstream in(line);
  std::string cell;
  for (int i = 0; i <= k; ++i)
    std::getline(in, cell, ',');
  return cell;
}
}  // namespace

TEST_F(TableRowsTest, ALayerRowIsCopiedSavedLoadedDumpedAndNamedForTheGui)
{
  // The extra molecule (moleculerow_test.cpp) stays with the molecules.
  ASSERT_EQ(YbGrid::GRID_COUNT, 31);
  ASSERT_EQ(YbGrid::EXTRA_MOLECULE, YbGrid::TGFB_ACTIVE + 1);
  ASSERT_EQ(YbGrid::EXTRA_LAYER, 30);
  const Pos2D p(1, 2);
  YbGrid grid = emptyGrid();
  EXPECT_EQ(grid.getExtraLayer(p), 0);
  // The parameter file's rule for whole-number layers: truncated.
  grid.setIndexedValue(YbGrid::EXTRA_LAYER, p, 7.9);
  EXPECT_EQ(grid.getExtraLayer(p), 7);

  const YbGrid copy(grid);
  EXPECT_EQ(copy.getExtraLayer(p), 7);
  YbGrid assigned = emptyGrid();
  EXPECT_EQ(assigned.getExtraLayer(p), 0);
  assigned = grid;
  EXPECT_EQ(assigned.getExtraLayer(p), 7);

  // Saved after the layers before it, under its member's name.
  const std::string text = archivetest::saveText("grid", grid, registerGroups<yb_archive::OArchive>);
  const std::size_t collagen = text.find("</_collagen>");
  const std::size_t extra = text.find("<_extraLayer>");
  ASSERT_NE(extra, std::string::npos);
  EXPECT_LT(collagen, extra);
  EXPECT_LT(extra, text.find("<_nCaseation>"));
  YbGrid loaded = emptyGrid();
  archivetest::loadText(text, "grid", loaded, registerGroups<yb_archive::IArchive>);
  EXPECT_EQ(loaded.getExtraLayer(p), 7);
  EXPECT_EQ(loaded.getExtraLayer(Pos2D(2, 1)), 0);

  std::ostringstream dump;
  grid.dump({{"extraLayer", &dump}}, 5);
  const std::string line = dump.str();
  EXPECT_EQ(field(line, 0), "5");
  EXPECT_EQ(field(line, 1 + static_cast<int>(grid.plainIndex(p))), "7");
  EXPECT_EQ(field(line, 1), "0");
  std::ostringstream name;
  name << YbGrid::EXTRA_LAYER;
  EXPECT_EQ(name.str(), "extraLayer");

  ASSERT_EQ(ScalarDataSetNames::GRID_COUNT, 31);
  EXPECT_STREQ(ScalarDataSetNames::gridNames[30], "Extra Layer");
  std::string names;
  getScalarDataSetNames(names);
  EXPECT_NE(names.find("TGFBActive\nExtra Molecule\ncollagen\nExtra Layer\nCell Density\n"), std::string::npos);
}

namespace
{
// The members of the extra rows, opened up.
class OpenMac : public Mac
{
public:
  using Agent::extraNumber;
  using Mac::extraField;
  using Mac::Mac;
};

std::string saveMac(const Mac& mac)
{
  return archivetest::saveText("mac", mac, registerGroups<yb_archive::OArchive>);
}

// The names and values the property table hands out.
struct PropertyList
{
  std::vector<std::string> names;
  std::vector<double> values;
  void visit(const char* name, double value, const char*)
  {
    names.push_back(name);
    values.push_back(value);
  }
};
}  // namespace

TEST_F(TableRowsTest, AnAgentNumberRowAndAMacrophageFieldRowAreMadeCopiedSavedLoadedAndVisited)
{
  YbGrid grid(Pos2D(SIDE, SIDE), 2, false, false, false);
  OpenMac mac(0, Pos2D(3, 4), Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, 0, 0, grid);
  EXPECT_EQ(mac.extraNumber, 0.0);
  EXPECT_EQ(mac.extraField, 7);
  const OpenMac blank;
  EXPECT_EQ(blank.extraNumber, 0.0);
  EXPECT_EQ(blank.extraField, -3);
  mac.extraNumber = 2.5;
  mac.extraField = 11;

  const OpenMac copy(mac);
  EXPECT_EQ(copy.extraNumber, 2.5);
  EXPECT_EQ(copy.extraField, 11);
  OpenMac assigned;
  assigned.assign(mac);
  EXPECT_EQ(assigned.extraNumber, 2.5);
  EXPECT_EQ(assigned.extraField, 11);

  // Each saved last among the elements of its record.
  const std::string text = saveMac(mac);
  const std::vector<std::string> own = archivetest::childNames(text, "boost_serialization.mac");
  ASSERT_GE(own.size(), 2u);
  EXPECT_EQ(own[own.size() - 2], "reducedTGFBSecretionEndTimestep");
  EXPECT_EQ(own.back(), "extraField");
  const std::vector<std::string> agent = archivetest::childNames(text, "boost_serialization.mac.Agent");
  ASSERT_GE(agent.size(), 3u);
  EXPECT_EQ(agent[agent.size() - 3], "ifx3sTNF");
  EXPECT_EQ(agent[agent.size() - 2], "extraNumber");
  EXPECT_EQ(agent.back(), "_lasttimestep");
  OpenMac loaded;
  archivetest::loadText(text, "mac", static_cast<Mac&>(loaded), registerGroups<yb_archive::IArchive>);
  EXPECT_EQ(loaded.extraNumber, 2.5);
  EXPECT_EQ(loaded.extraField, 11);
  const std::unique_ptr<Agent> clone(mac.clone());
  EXPECT_EQ(saveMac(static_cast<const Mac&>(*clone)), text);

  ASSERT_EQ(Agent::PROPERTY_COUNT, 63);
  PropertyList properties;
  mac.visitProperties(properties);
  ASSERT_EQ(properties.names.size(), 63u);
  EXPECT_EQ(properties.names[61], "extraNumber");
  EXPECT_EQ(properties.values[61], 2.5);
  EXPECT_EQ(properties.names[62], "DistanceFromCenter");
}
