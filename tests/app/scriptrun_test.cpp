#include "tests/app/programrun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
std::vector<std::string> lines(const fs::path& file)
{
  std::ifstream in(file);
  std::vector<std::string> result;
  for (std::string line; std::getline(in, line);)
    result.push_back(line);
  return result;
}
}  // namespace

// A seeded script-mode day: the statistics file gets its header and a row
// every sixth step, steps 0 to 144, each line ending in a comma.
TEST(ScriptRun, WritesTheStatisticsFileAtItsInterval)
{
  const fs::path dir = fs::temp_directory_path() / ("yb-script-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  const ProgramRun run =
    runProgram(YB_SIMULATOR_PATH, "simulator",
               {"--script", "--quiet", "--seed", "1", "--timesteps", "144", "--csv-interval", "6", "--output", "out",
                std::string(YB_SOURCE_DIR) + "/simulation/params.xml"},
               dir.string());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Simulation grid size:   (100, 100)\n"), std::string::npos);
  const std::vector<std::string> csv = lines(dir / "out" / "seed1.csv");
  ASSERT_EQ(csv.size(), 26u);
  EXPECT_EQ(csv[0].rfind("\"time\",\"Mac\",", 0), 0u);
  EXPECT_EQ(csv[1].rfind("0,", 0), 0u);
  EXPECT_EQ(csv[2].rfind("6,", 0), 0u);
  EXPECT_EQ(csv[25].rfind("144,", 0), 0u);
  for (const std::string& line : csv)
    EXPECT_EQ(line.back(), ',');
  fs::remove_all(dir);
}
