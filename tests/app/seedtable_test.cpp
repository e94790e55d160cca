#include "tests/app/programrun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// scripts/seed-table.sh over one-day runs of the shipped file, with this
// build's simulator; extra program options in options.
ProgramRun runSeedTable(const std::string& seeds, const std::string& options, const fs::path& out)
{
  const std::string buildDir = fs::path(YB_SIMULATOR_PATH).parent_path().parent_path().string();
  return runProgram("/usr/bin/env", "env",
                    {"DAYS=1", "SEEDS=" + seeds, "JOBS=2", "BUILD_DIR=" + buildDir, "OPTIONS=" + options, "bash",
                     std::string(YB_SOURCE_DIR) + "/scripts/seed-table.sh", out.string()},
                    out.parent_path().string());
}

bool contains(const std::string& text, const std::string& pattern)
{
  return std::regex_search(text, std::regex(pattern));
}
}  // namespace

// Each seed reports its end with its time as it finishes, a failed one with
// its log; a run shorter than the table's first day is tabled at its end.
TEST(SeedTable, ReportsEachSeedAsItEnds)
{
  const fs::path dir = fs::temp_directory_path() / ("yb-seedtable-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);

  const ProgramRun good = runSeedTable("1", "", dir / "good");
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_TRUE(contains(good.err, "\nseed 1 done in [0-9]+ s\n")) << good.err;
  EXPECT_TRUE(contains(good.err, "\nAll 1 seeds run in [0-9]+ s\n")) << good.err;
  EXPECT_TRUE(contains(good.out, "\\| \\| day 1 \\|\n")) << good.out;

  const ProgramRun bad = runSeedTable("2 3", "--no-such-option", dir / "bad");
  for (const std::string seed : {"2", "3"})
    EXPECT_TRUE(contains(bad.err, "\nseed " + seed + " failed after [0-9]+ s, see " + (dir / "bad").string() + "/log" +
                                      seed + "\n"))
        << bad.err;
  EXPECT_FALSE(contains(bad.err, "done in")) << bad.err;
  fs::remove_all(dir);
}
