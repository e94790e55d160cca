#include "tests/app/programrun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// The first weeks of an untreated infection with the shipped parameter file:
// a seeded script-mode run on a 50 x 50 grid (a quarter of the default area,
// to keep the suite fast), one statistics row a day. The ranges are wide
// enough for a legitimate change elsewhere and narrow enough that a step that
// stops bacteria growing, macrophages coming or T cells arriving and acting fails them.
namespace
{
const std::string shippedParams = std::string(YB_SOURCE_DIR) + "/simulation/params.xml";
constexpr int STEPS_PER_DAY = 144;

// One statistics file: the header's names and one row of numbers per line.
struct Csv
{
  std::vector<std::string> names;
  std::vector<std::vector<double>> rows;

  double at(int day, const std::string& name) const
  {
    for (std::size_t k = 0; k < names.size(); ++k)
      if (names[k] == name)
      {
        for (const std::vector<double>& row : rows)
          if (row[0] == day * STEPS_PER_DAY)
            return row[k];
        ADD_FAILURE() << "no row for day " << day;
        return 0.0;
      }
    ADD_FAILURE() << "no column " << name;
    return 0.0;
  }
};

std::vector<std::string> cells(const std::string& line)
{
  std::vector<std::string> result;
  std::istringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');)
  {
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
      cell = cell.substr(1, cell.size() - 2);
    result.push_back(cell);
  }
  return result;
}

std::string readBytes(const fs::path& file)
{
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Csv parse(const std::string& text)
{
  Csv csv;
  std::istringstream in(text);
  std::string line;
  if (std::getline(in, line))
    csv.names = cells(line);
  while (std::getline(in, line))
  {
    std::vector<double> row;
    for (const std::string& cell : cells(line))
      row.push_back(std::stod(cell));
    csv.rows.push_back(row);
  }
  return csv;
}

class ShippedCourse : public ::testing::Test
{
protected:
  void SetUp() override
  {
    _dir = fs::temp_directory_path() / ("yb-course-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }

  // Runs seed 1 for the given days into sub-folder out and returns its statistics file.
  std::string run(int days, const std::string& out)
  {
    fs::create_directories(_dir / out);
    const ProgramRun r = runProgram(YB_SIMULATOR_PATH, "simulator",
                                    {"--script", "--quiet", "--seed", "1", "--dim", "50", "--days",
                                     std::to_string(days), "--csv-interval", "144", "--output", out, shippedParams},
                                    _dir.string());
    EXPECT_EQ(r.status, 0) << r.err;
    return readBytes(_dir / out / "seed1.csv");
  }

  fs::path _dir;
};

double tcells(const Csv& csv, int day)
{
  return csv.at(day, "Tgam") + csv.at(day, "Tcyt") + csv.at(day, "Treg");
}
}  // namespace

TEST_F(ShippedCourse, FirstWeeksShowGrowthRecruitmentTCellsOnTimeAndTheirControl)
{
  const Csv csv = parse(run(30, "out"));
  ASSERT_EQ(csv.rows.size(), 31u);

  // One infected macrophage with one bacterium at the start.
  EXPECT_EQ(csv.at(0, "TotMtb."), 1.0);
  EXPECT_EQ(csv.at(0, "Mi"), 1.0);
  const double macs0 = csv.at(0, "Mac");

  // Bacteria multiply inside macrophages from the first days, and outside
  // them once chronically infected macrophages have burst.
  EXPECT_GT(csv.at(7, "Int.Mtb."), 4.0);
  EXPECT_GT(csv.at(20, "TotMtb."), 50.0);
  EXPECT_LT(csv.at(20, "TotMtb."), 5000.0);
  EXPECT_GT(csv.at(20, "Ext.Mtb."), 0.0);

  // Macrophages are recruited at the sources and become (chronically) infected.
  EXPECT_GT(csv.at(20, "Mac"), 3.0 * macs0);
  EXPECT_GT(csv.at(20, "Mi") + csv.at(20, "Mci"), 3.0);

  // T cells arrive from day 17 to 23 (the start time is drawn around day 20),
  // not before, and are there by day 30.
  for (int day = 0; day <= 16; ++day)
    EXPECT_EQ(tcells(csv, day), 0.0) << "day " << day;
  EXPECT_GT(tcells(csv, 26), 0.0);
  EXPECT_GT(tcells(csv, 30), 10.0);
  EXPECT_GT(csv.at(30, "Tgam"), 0.0);

  // Once there, the T cells activate macrophages and the bacteria fall.
  EXPECT_GT(csv.at(30, "Ma"), 0.0);
  EXPECT_LT(csv.at(30, "TotMtb."), csv.at(20, "TotMtb."));
}

TEST_F(ShippedCourse, SameSeedGivesTheSameStatisticsFileTwice)
{
  const std::string first = run(10, "first");
  const std::string second = run(10, "second");
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == second) << "the two statistics files differ";
}
