/*
 * Runs the simulator for 144 steps with seed 1 on its default grid and reads back the statistics
 * file, to check which time steps get a row. The helper reads the file into memory before it
 * removes the folder, so the tests work on the returned values alone. The last test hands a folder
 * to a shared check and removes it afterwards.
 */
#include "tests/app/filelines.h"
#include "tests/app/programrun.h"
#include "tests/app/scriptinputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// A seeded script-mode day at the given CSV interval: the header, then the
// time column of every row (each line ending in a comma).
struct ScriptDay
{
  ProgramRun run;
  std::string header;
  std::vector<int> rowTimes;
};

ScriptDay runScriptDay(const std::string& csvInterval)
{
  const fs::path dir = fs::temp_directory_path() / ("yb-script-" + csvInterval + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  ScriptDay day;
  // A failed run is not reported here, so each caller has to check run.status itself.
  day.run = runProgram(YB_SIMULATOR_PATH, "simulator",
                       {"--script", "--quiet", "--seed", "1", "--timesteps", "144", "--csv-interval", csvInterval,
                        "--output", "out", std::string(YB_SOURCE_DIR) + "/simulation/params.xml"},
                       dir.string());
  const std::vector<std::string> csv = fileLines(dir / "out" / "seed1.csv");
  // stoi stops at the first comma, so a row "6,12," gives its time, 6.
  for (std::size_t i = 0; i < csv.size(); ++i)
  {
    EXPECT_EQ(csv[i].back(), ',') << "line " << i + 1;
    if (i == 0)
      day.header = csv[i];
    else
      day.rowTimes.push_back(std::stoi(csv[i]));
  }
  fs::remove_all(dir);
  return day;
}
}  // namespace

TEST(ScriptRun, WritesTheStatisticsFileAtItsInterval)
{
  const ScriptDay day = runScriptDay("6");
  EXPECT_EQ(day.run.status, 0) << day.run.err;
  EXPECT_NE(day.run.out.find("Simulation grid size:   (100, 100)\n"), std::string::npos);
  EXPECT_EQ(day.header.rfind("\"time\",\"Mac\",", 0), 0u);
  std::vector<int> expected;
  // 144 is a multiple of 6, so the last step is in the list: 144 / 6 + 1 = 25 rows.
  for (int t = 0; t <= 144; t += 6)
    expected.push_back(t);
  EXPECT_EQ(day.rowTimes, expected);
}

// The stop writes the last step's row although 144 is no multiple of 100.
TEST(ScriptRun, TheLastStepGetsItsRowAtAnyInterval)
{
  const ScriptDay day = runScriptDay("100");
  EXPECT_EQ(day.run.status, 0) << day.run.err;
  EXPECT_EQ(day.rowTimes, (std::vector<int>{0, 100, 144}));
}

TEST(ScriptRun, ASettingsFileBesideTheProgramChangesNothingItWrites)
{
  const fs::path work = fs::temp_directory_path() / ("yb-script-settings-" + std::to_string(::getpid()));
  expectSettingsFileChangesNoScriptRun(YB_SIMULATOR_PATH, "simulator", work);
  fs::remove_all(work);
}
