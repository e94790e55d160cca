// The model built with one more row in each record table (extrarows.def):
// the row alone gives a layer, agent number or macrophage field that is
// made, copied, saved and loaded, and shown wherever its table's rows are.

#include "gui/scalardatasetnames.h"
#include "model/grid/ybgrid.h"
#include "tests/model/state/savedstatetestsupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
using savedstatetest::SavedStateTest;

class TableRowsTest : public SavedStateTest
{
};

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
  ASSERT_EQ(YbGrid::GRID_COUNT, 30);
  ASSERT_EQ(YbGrid::EXTRA_LAYER, 29);
  const Pos2D p(1, 2);
  const std::unique_ptr<YbSimulation> sim = shippedModel();
  YbGrid& grid = sim->getCurrentGrid();
  EXPECT_EQ(grid.getExtraLayer(p), 0);
  // The parameter file's rule for whole-number layers: truncated.
  grid.setIndexedValue(YbGrid::EXTRA_LAYER, p, 7.9);
  EXPECT_EQ(grid.getExtraLayer(p), 7);

  const YbGrid copy(grid);
  EXPECT_EQ(copy.getExtraLayer(p), 7);
  YbGrid assigned(Pos2D(SIDE, SIDE), 2, false, false, false);
  assigned = grid;
  EXPECT_EQ(assigned.getExtraLayer(p), 7);

  // Saved after the layers before it, under its member's name.
  const std::string text = savedstatetest::saveText(*sim);
  const std::size_t collagen = text.find("</_collagen>");
  const std::size_t extra = text.find("<_extraLayer>");
  ASSERT_NE(extra, std::string::npos);
  EXPECT_LT(collagen, extra);
  EXPECT_LT(extra, text.find("<_nCaseation>"));
  const std::unique_ptr<YbSimulation> loaded = emptyModel();
  savedstatetest::loadText(*loaded, text);
  EXPECT_EQ(loaded->getCurrentGrid().getExtraLayer(p), 7);
  EXPECT_EQ(loaded->getCurrentGrid().getExtraLayer(Pos2D(2, 1)), 0);

  std::ostringstream dump;
  grid.dump({{"extraLayer", &dump}}, 5);
  const std::string line = dump.str();
  EXPECT_EQ(field(line, 0), "5");
  EXPECT_EQ(field(line, 1 + static_cast<int>(grid.plainIndex(p))), "7");
  EXPECT_EQ(field(line, 1), "0");
  std::ostringstream name;
  name << YbGrid::EXTRA_LAYER;
  EXPECT_EQ(name.str(), "extraLayer");

  ASSERT_EQ(ScalarDataSetNames::GRID_COUNT, 30);
  EXPECT_STREQ(ScalarDataSetNames::gridNames[29], "Extra Layer");
  std::string names;
  getScalarDataSetNames(names);
  EXPECT_NE(names.find("collagen\nExtra Layer\nCell Density\n"), std::string::npos);
}
