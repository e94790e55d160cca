/*
 * Checks the text dump of the visualisation grids, which grids are evaluated, and the files
 * written by snapshots. The fixture holds a small simulation of 100 x 100 compartments behind its
 * main interface, and dump() gives its grids as lines of text. Known data comes from cells written
 * directly or from a dataset whose scalar is the column number. The snapshot test uses a temporary
 * folder to try both a missing and an existing target.
 */
#include "app/run/maininterface.h"
#include "app/run/simulation.h"
#include "app/run/snapshot.h"
#include "model/engine/ybsimulation.h"
#include "tests/app/filelines.h"
#include "tests/support/modeltest.h"
#include "vis/scalardataset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A dataset that counts its calls and gives the compartment's column.
class RampDataset : public ScalarDataset
{
public:
  // The counter belongs to the test and is reached through a pointer, so it can be read after the
  // dataset is handed to the interface, and raised from the const getScalar().
  explicit RampDataset(int* calls) : _calls(calls) {}
  float getScalar(const DisplayCopy*, const Pos2D& p) const override
  {
    ++*_calls;
    return static_cast<float>(p.y);
  }

private:
  int* _calls;
};

std::vector<std::string> split(const std::string& line)
{
  // A separator at the very end of a line adds no cell, so "1;2;" gives two.
  std::vector<std::string> cells;
  std::istringstream in(line);
  for (std::string cell; std::getline(in, cell, ';');)
    cells.push_back(cell);
  return cells;
}

class GridDumpTest : public ModelTest
{
protected:
  static constexpr int SIDE = 100;

  GridDumpTest() : _itfc(Pos2D(SIDE, SIDE), 2, false, false, false, false, false, StatsSampleCounts{10, 10, 10}) {}

  std::vector<std::string> dump() const
  {
    std::ostringstream out;
    _itfc.serializeGrids(out);
    return textLines(out.str());
  }

  MainInterface _itfc;
};

struct TempDir
{
  // The process id keeps test programs running at the same time apart. Two of these in one process
  // would share a folder, and the first to go would remove it for both.
  TempDir() : path(fs::temp_directory_path() / ("yb-dump-" + std::to_string(::getpid())))
  {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};
}  // namespace

// Five sections, the vector grid with its x and y parts: 5 titles,
// 4 x (head + 100 rows + blank) and head + 2 x (100 rows + blank).
TEST_F(GridDumpTest, LayoutOfTheFiveSections)
{
  const std::vector<std::string> lines = dump();
  ASSERT_EQ(lines.size(), 616u);
  // A scalar section takes 1 + 1 + 100 + 1 = 103 lines. The vector section takes 1 + 1 + 2 * 101 =
  // 204, so the one after it starts at 206 + 204 = 410.
  const std::pair<std::size_t, const char*> titles[] = {{0, "Scalar Smoke Grid"},
                                                        {103, "Scalar Glyph Grid"},
                                                        {206, "Vector Glyph Grid"},
                                                        {410, "Scalar Height Grid"},
                                                        {513, "Scalar Height Color Grid"}};
  for (const auto& t : titles)
  {
    EXPECT_EQ(lines[t.first], t.second);
    EXPECT_EQ(lines[t.first + 1], "100;100") << t.second;
  }
  // Grids never evaluated hold 0 everywhere.
  const std::string zeros = []
  {
    std::string row = "0";
    for (int c = 1; c < SIDE; ++c)
      row += ";0";
    return row;
  }();
  for (std::size_t i = 0; i < lines.size(); ++i)
  {
    // Titles, heads and blank lines are skipped; what remains are rows of values.
    const std::string& line = lines[i];
    if (line.empty() || line == "100;100" || line.find("Grid") != std::string::npos)
      continue;
    EXPECT_EQ(line, zeros) << "line " << i + 1;
  }
}

TEST_F(GridDumpTest, ValuesAsTheStreamWritesThem)
{
  const float values[] = {0.5f, 1e-07f, 123456789.0f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()};
  for (int c = 0; c < 5; ++c)
    _itfc._scalarSmokeGrid._cells[c].value = values[c];
  const std::vector<std::string> cells = split(dump()[2]);
  ASSERT_EQ(cells.size(), 100u);
  const char* expected[] = {"0.5", "1e-07", "1.23457e+08", "nan", "inf", "0"};
  for (int c = 0; c < 6; ++c)
    EXPECT_EQ(cells[c], expected[c]) << "column " << c;
}

// Central differences with the borders wrapping: a ramp S(r, c) = c has
// slope 1 inside and (1 - 99) / 2 = -49 at both edge columns.
TEST_F(GridDumpTest, GradientOfARamp)
{
  int calls = 0;
  RampDataset ramp(&calls);
  _itfc._vectorGlyphGrid.evaluate(&_itfc.getSimulation(), &ramp, 0);
  const std::vector<std::string> lines = dump();
  for (std::size_t row : {208u, 260u, 307u})  // vx rows 0, 52 and 99
  {
    const std::vector<std::string> vx = split(lines[row]);
    ASSERT_EQ(vx.size(), 100u);
    EXPECT_EQ(vx[0], "-49");
    EXPECT_EQ(vx[99], "-49");
    for (int c = 1; c < 99; ++c)
      EXPECT_EQ(vx[c], "1") << "row " << row << " column " << c;
  }
  EXPECT_EQ(lines[308], "");
  EXPECT_EQ(split(lines[309]), std::vector<std::string>(100, "0")) << "vy of the first row";
}

TEST_F(GridDumpTest, OnlyTheSmokeAndGranulomaGridsAreEvaluatedByDefault)
{
  int smoke = 0, glyph = 0, vectorGlyph = 0, height = 0, heightColor = 0, granuloma = 0;
  _itfc.setScalarSmokeDataset(new RampDataset(&smoke));
  _itfc.setScalarGlyphDataset(new RampDataset(&glyph));
  _itfc.setScalarGlyphDatasetForVectorGlyphGrid(new RampDataset(&vectorGlyph));
  _itfc.setScalarHeightDataset(new RampDataset(&height));
  _itfc.setScalarHeightColorDataset(new RampDataset(&heightColor));
  _itfc.setScalarGranulomaDataset(new RampDataset(&granuloma));
  _itfc.updateGrids();
  // One call for each of the 10000 compartments, and none for a grid that is not drawn.
  EXPECT_EQ(smoke, SIDE * SIDE);
  EXPECT_EQ(granuloma, SIDE * SIDE);
  EXPECT_EQ(glyph + vectorGlyph + height + heightColor, 0);

  // Each flag switches on two grids: glyphs the scalar and the vector one, the height plot the
  // heights and their colours.
  _itfc._drawGlyphs = true;
  _itfc._drawHeightPlot = true;
  _itfc.updateGrids();
  EXPECT_EQ(glyph, SIDE * SIDE);
  // The gradient uses neighbouring compartments, yet asks for each scalar just once, so the
  // scalars are stored before the differences are taken.
  EXPECT_EQ(vectorGlyph, SIDE * SIDE);
  EXPECT_EQ(height, SIDE * SIDE);
  EXPECT_EQ(heightColor, SIDE * SIDE);
}

TEST_F(GridDumpTest, SnapshotFailuresInAMissingFolder)
{
  TempDir dir;
  const std::string missing = (dir.path / "missing").string();
  YbSimulation& model = _itfc.getSimulation().getModelSimulation();
  const std::string csv = missing + "/seed1.csv";
  // Capturing has to be ended by GetCapturedStderr() before it can begin again, so each capture
  // spans one action.
  testing::internal::CaptureStderr();
  EXPECT_THROW(Snapshot(QString::fromStdString(missing), QString::fromStdString(csv), model, 1), std::runtime_error);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Cannot open stats output file '" + csv + "': No such file or directory.\n");

  // A dump that cannot be made is reported with the system's reason; the
  // next output goes ahead.
  const std::string good = (dir.path / "seed1.csv").string();
  // Here only the folder for the dumps is missing; the statistics file can be opened, so the
  // constructor succeeds.
  Snapshot snapshot(QString::fromStdString(missing), QString::fromStdString(good), model, 1);
  testing::internal::CaptureStderr();
  // Step 150 is one day of 144 steps plus 6 steps of ten minutes, which gives 001d01h00m in the
  // file name.
  snapshot.takeDumpGridsSnapshot(150, &_itfc);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Failed to open/create file '" + missing +
                "/001d01h00m.dumpgrids.csv' for dumping grids: No such file or directory.\n");
  snapshot.takeSnapshot(_itfc.getSimulation().getDisplaySimulation());
  // Read while the snapshot still exists, so the header and the row must have reached the file by
  // the time takeSnapshot() returns.
  std::ifstream in(good);
  std::string header, row;
  std::getline(in, header);
  std::getline(in, row);
  // rfind() with position 0 matches only at the start of the row: its first cell must be 0.
  EXPECT_EQ(row.rfind("0,", 0), 0u);

  // In an existing folder the dump is written whole.
  Snapshot there(QString::fromStdString(dir.path.string()), QString(), model, 1);
  there.takeDumpGridsSnapshot(0, &_itfc);
  std::ifstream dumped(dir.path / "000d00h00m.dumpgrids.csv");
  std::ostringstream text;
  text << dumped.rdbuf();
  // The same 616 lines as the dump taken straight from the interface.
  EXPECT_EQ(textLines(text.str()).size(), 616u);
}
