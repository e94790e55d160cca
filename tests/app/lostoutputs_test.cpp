// Outputs that cannot be written in script mode: the run goes on, says what
// was lost and ends with status 1; no file is left half written, and runs
// sharing a folder never see each other's partial files.

#include "tests/app/filelines.h"
#include "tests/app/programrun.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string shippedParams = std::string(YB_SOURCE_DIR) + "/simulation/params.xml";

// A folder of its own per test, removed afterwards.
class LostOutputsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    _dir = testFolder("lost");
    fs::create_directories(_dir / "out");
  }
  void TearDown() override { fs::remove_all(_dir); }

  ProgramRun simulate(const std::vector<std::string>& options, RunEnvironment env = RunEnvironment(),
                      const fs::path& workDir = fs::path(), const char* side = "20")
  {
    std::vector<std::string> args = {"--script", "--quiet", "--dim", side};
    if (std::find(options.begin(), options.end(), "--seed") == options.end())
      args.insert(args.end(), {"--seed", "1"});
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(shippedParams);
    return runProgram(YB_SIMULATOR_PATH, "simulator", args, (workDir.empty() ? _dir : workDir).string(), env);
  }

  fs::path _dir;
};

bool endsWith(const std::string& text, const std::string& end)
{
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string fileText(const fs::path& file)
{
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Waits until file holds at least the given number of whole lines, while
// program runs; false when it ended first.
bool waitForLines(RunningProgram& program, const fs::path& file, std::size_t lines)
{
  while (program.isRunning())
  {
    const std::string text = fileText(file);
    if (!text.empty() && text.back() == '\n' && textLines(text).size() >= lines)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// A two-step script run of a program at CSV interval 1 into the folder.
std::vector<std::string> twoStepsInto(const std::string& folder)
{
  return {"--script", "--quiet",        "--dim", "20",       "--seed", "1",          "--timesteps",
          "2",        "--csv-interval", "1",     "--output", folder,   shippedParams};
}

}  // namespace

// A link planted in the output folder under the statistics file's name
// leads out of it: neither program writes through it. The run says why and
// ends with status 1 before its first step; the link's target keeps its
// bytes and the link stays as it was.
TEST_F(LostOutputsTest, AStatisticsFileNameLinkedOutOfTheFolderIsRefused)
{
  for (const Program& program : programsSharingOutputs())
  {
    SCOPED_TRACE(program.name);
    fs::remove_all(_dir / "out");
    fs::create_directories(_dir / "out");
    std::ofstream(_dir / "victim") << "precious\n";
    fs::create_symlink("../victim", _dir / "out" / "seed1.csv");
    const ProgramRun run = runProgram(program.path, program.name,
                                      {"--script", "--quiet", "--dim", "20", "--seed", "1", "--timesteps", "2",
                                       "--csv-interval", "1", "--output", "out", shippedParams},
                                      _dir.string());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("Cannot open stats output file 'out//seed1.csv': it is a symbolic link, which outputs "
                           "never write through.\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(fileLines(_dir / "victim"), std::vector<std::string>{"precious"});
    EXPECT_TRUE(fs::is_symlink(_dir / "out" / "seed1.csv"));
    EXPECT_EQ(namesIn(_dir / "out"), std::vector<std::string>{"seed1.csv"});
  }
}

// A hard link planted in the output folder under the statistics file's name
// shares its file with a name elsewhere: neither program writes into it. The
// run ends well with the statistics file a fresh folder gets, byte for byte
// and with its permissions, under a file of its own; the other name keeps
// its bytes.
TEST_F(LostOutputsTest, AStatisticsFileNameHardLinkedToAnotherFileIsWrittenAnew)
{
  for (const Program& program : programsSharingOutputs())
  {
    SCOPED_TRACE(program.name);
    for (const char* folder : {"fresh", "out"})
    {
      fs::remove_all(_dir / folder);
      fs::create_directories(_dir / folder);
    }
    const ProgramRun fresh = runProgram(program.path, program.name, twoStepsInto("fresh"), _dir.string());
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    fs::remove(_dir / "victim");
    std::ofstream(_dir / "victim") << "precious\n";
    fs::create_hard_link(_dir / "victim", _dir / "out" / "seed1.csv");
    const ProgramRun run = runProgram(program.path, program.name, twoStepsInto("out"), _dir.string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fileText(_dir / "victim"), "precious\n");
    EXPECT_EQ(fs::hard_link_count(_dir / "victim"), 1u);
    EXPECT_GE(fileLines(_dir / "out" / "seed1.csv").size(), 3u);
    EXPECT_TRUE(fileText(_dir / "out" / "seed1.csv") == fileText(_dir / "fresh" / "seed1.csv"));
    EXPECT_EQ(fs::status(_dir / "out" / "seed1.csv").permissions(),
              fs::status(_dir / "fresh" / "seed1.csv").permissions());
    EXPECT_EQ(namesIn(_dir / "out"), std::vector<std::string>{"seed1.csv"});
  }
}

// Two runs given one folder and one seed would write one statistics file.
// While the first has it (with windows, waiting for its user once its
// header, and in the simulator its first row, are written), the second is
// refused at its start, says so and ends with status 1, writing nothing;
// the first's file keeps its one header and its own rows. Each program
// holds the file against the other.
TEST_F(LostOutputsTest, ASecondRunIntoTheFolderAndSeedOfARunningOneIsRefused)
{
  const std::vector<Program> programs = programsSharingOutputs();
  const fs::path shared = _dir / "out";
  const fs::path csv = shared / "seed1.csv";
  for (std::size_t i = 0; i < programs.size(); ++i)
  {
    const Program& first = programs[i];
    const Program& second = programs[(i + 1) % programs.size()];
    SCOPED_TRACE(std::string(first.name) + " first, " + second.name + " second");
    for (const char* folder : {"out", "a", "b"})
    {
      fs::remove_all(_dir / folder);
      fs::create_directories(_dir / folder);
    }
    std::vector<std::string> args = twoStepsInto(shared.string());
    args.erase(args.begin());  // with windows
    RunEnvironment bounded;
    bounded.timeLimitSeconds = 60;
    RunningProgram holder = startProgram(first.path, first.name, args, (_dir / "a").string(), bounded);
    ASSERT_TRUE(waitForLines(holder, csv, 1)) << holder.finish().err;
    const std::string held = fileText(csv);

    const ProgramRun refused =
        runProgram(second.path, second.name, twoStepsInto(shared.string()), (_dir / "b").string());
    EXPECT_EQ(refused.status, 1) << refused.err;
    const std::string line = "*** ERROR: '" + shared.string() + "//seed1.csv' is being written by another run.\n";
    EXPECT_NE(refused.err.find(line), std::string::npos) << refused.err;
    EXPECT_EQ(fileText(csv).rfind(held, 0), 0u) << "the first run's file was written to";
    EXPECT_EQ(namesIn(shared), std::vector<std::string>{"seed1.csv"});

    holder.stop();
    // The first run, waiting at its start, has written no row past time 0.
    const std::vector<std::string> lines = fileLines(csv);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("\"time\",", 0), 0u);
    for (std::size_t i = 1; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].rfind("0,", 0), 0u) << "line " << i + 1 << ": " << lines[i].substr(0, 40);
  }
}

// A disk too small for the states (a file size limit, as "ulimit -f" sets
// it, whose signal would end the run with a temporary left): every state is
// lost, the statistics are whole to the last step, no temporary is left and
// the end counts what was lost. The legacy edition writes neither a row nor
// a state at step 0.
TEST_F(LostOutputsTest, StatesThatCannotBeWrittenEndTheRunWithStatusOne)
{
  const struct
  {
    const char* program;
    const char* firstState;
    const char* end;
    std::size_t lines;
  } cases[] = {
      {"simulator", "000d00h00m", "*** ERROR: 3 outputs could not be written.\n", 4},
      {"simulator-legacy", "000d01h00m", "*** ERROR: 2 outputs could not be written.\n", 3},
  };
  RunEnvironment small;
  small.fileSizeLimit = 16 * 1024;  // a 20 x 20 state is 24 kB or more, the statistics 9 kB
  for (const Program& program : programsSharingOutputs())
    for (const auto& c : cases)
    {
      if (std::string(program.name) != c.program)
        continue;
      SCOPED_TRACE(program.name);
      fs::remove_all(_dir / "out");
      fs::create_directories(_dir / "out");
      const ProgramRun run =
          runProgram(program.path, program.name,
                     {"--script", "--quiet", "--dim", "20", "--seed", "1", "--timesteps", "12", "--csv-interval", "6",
                      "--state-interval", "6", "--output", "out", shippedParams},
                     _dir.string(), small);
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(run.err.find(std::string(" Snapshot::takeStateSnapshot, unable to save state to out//") + c.firstState +
                             ".state.gz: File too large\n"),
                std::string::npos)
          << run.err;
      EXPECT_TRUE(endsWith(run.err, c.end)) << run.err;
      EXPECT_EQ(namesIn(_dir / "out"), std::vector<std::string>{"seed1.csv"});
      const std::vector<std::string> rows = fileLines(_dir / "out" / "seed1.csv");
      ASSERT_EQ(rows.size(), c.lines);
      EXPECT_EQ(std::stoi(rows.back()), 12);
    }
}

// The statistics file fills the disk: the run stops with status 1, naming
// the file and the reason, and the file keeps only whole rows.
TEST_F(LostOutputsTest, AFullDiskUnderTheStatisticsFileCutsItBackToItsLastWholeRow)
{
  // Room for the header and a few rows, not for ten.
  const ProgramRun probe = simulate({"--timesteps", "1", "--csv-interval", "1", "--output", "out"});
  ASSERT_EQ(probe.status, 0) << probe.err;
  const std::vector<std::string> two = fileLines(_dir / "out" / "seed1.csv");
  ASSERT_EQ(two.size(), 3u);
  fs::remove_all(_dir / "out");
  fs::create_directories(_dir / "out");
  RunEnvironment small;
  small.fileSizeLimit = static_cast<long long>(two[0].size() + 1 + 3 * (two[1].size() + 1) + two[1].size() / 2);

  const ProgramRun run = simulate({"--timesteps", "10", "--csv-interval", "1", "--output", "out"}, small);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Cannot write the statistics file 'out//seed1.csv': File too large"), std::string::npos)
      << run.err;
  std::ifstream in(_dir / "out" / "seed1.csv", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n') << "a half-written row was left";
  const std::vector<std::string> rows = textLines(text);
  EXPECT_GE(rows.size(), 2u);
  EXPECT_LT(rows.size(), 11u);
  for (const std::string& row : rows)
    EXPECT_EQ(std::count(row.begin(), row.end(), ','), std::count(rows[0].begin(), rows[0].end(), ','));
}

// A folder nobody may create files in (/proc, also for root): the
// statistics file cannot be opened, which is said once, and the run does not
// start.
TEST_F(LostOutputsTest, AnUnusableStatisticsFileIsReportedOnce)
{
  const ProgramRun run = simulate({"--timesteps", "2", "--csv-interval", "1", "--output", "/proc"});
  EXPECT_EQ(run.status, 1);
  const std::string line = "Cannot open stats output file '/proc//seed1.csv': No such file or directory.\n";
  const std::size_t first = run.err.find(line);
  ASSERT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Cannot open stats output file", first + 1), std::string::npos) << run.err;
}

// Two runs given one folder write the same dump names at the same steps:
// each dump left there is one run's whole dump, never lines of both.
TEST_F(LostOutputsTest, DumpsOfTwoRunsInOneFolderAreEachWhole)
{
  const fs::path shared = _dir / "out";
  fs::create_directories(_dir / "a");
  fs::create_directories(_dir / "b");
  ProgramRun runs[2];
  std::thread second(
      [&]
      {
    runs[1] = simulate({"--seed", "2", "--timesteps", "24", "--dump-grids-interval", "1", "--output", shared.string()},
                       RunEnvironment(), _dir / "b");
  });
  runs[0] = simulate({"--timesteps", "24", "--dump-grids-interval", "1", "--output", shared.string()}, RunEnvironment(),
                     _dir / "a");
  second.join();
  ASSERT_EQ(runs[0].status, 0) << runs[0].err << runs[0].out;
  ASSERT_EQ(runs[1].status, 0) << runs[1].err << runs[1].out;
  int dumps = 0;
  std::size_t length = 0;
  for (const std::string& name : namesIn(shared))
  {
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    if (!endsWith(name, ".dumpgrids.csv"))
      continue;
    ++dumps;
    // One dump: its five section titles once each, and as many lines as
    // every other (interleaved writes would add lines or titles).
    const std::vector<std::string> lines = fileLines(shared / name);
    for (const char* title : {"Scalar Smoke Grid", "Scalar Glyph Grid", "Vector Glyph Grid", "Scalar Height Grid",
                              "Scalar Height Color Grid"})
      EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(title)), 1) << name << ": " << title;
    if (length == 0)
      length = lines.size();
    EXPECT_EQ(lines.size(), length) << name;
  }
  EXPECT_EQ(dumps, 25);
}

// A run killed while writing leaves a temporary beside its output; the next
// run in that folder removes such leftovers of the periodic names, once they
// are a minute old.
TEST_F(LostOutputsTest, StaleTemporariesOfTheRunsNamesAreRemovedAtStart)
{
  const fs::path out = _dir / "out";
  const char* const names[] = {"000d01h00m.state.gz.tmp-Ab12Cd", "000d01h00m.dumpgrids.csv.tmp-x9Y8z7",
                               "000d01h00m.png.tmp-Pq34Rs", "notes.txt.tmp-Ab12Cd", "000d02h00m.state.gz.tmp-Zz99Yy"};
  for (const char* name : names)
    std::ofstream(out / name) << "partial";
  // The last one is being written right now, by another run in the folder.
  for (int i = 0; i < 4; ++i)
    fs::last_write_time(out / names[i], fs::file_time_type::clock::now() - std::chrono::hours(1));
  const ProgramRun run = simulate({"--timesteps", "1", "--output", "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(namesIn(out), (std::vector<std::string>{"000d02h00m.state.gz.tmp-Zz99Yy", "notes.txt.tmp-Ab12Cd"}));
}

// The header and the first row of the statistics are written before the
// event loop runs: a failure of either ends the program at once with status
// 1 and a line naming the file, in script mode and with windows, instead of
// leaving it waiting for someone to close a message box. The file keeps its
// whole lines only.
TEST_F(LostOutputsTest, AStatisticsFileThatFailsAtStartEndsTheProgram)
{
  const ProgramRun probe = simulate({"--timesteps", "0", "--csv-interval", "1", "--output", "out"});
  ASSERT_EQ(probe.status, 0) << probe.err;
  const std::vector<std::string> lines = fileLines(_dir / "out" / "seed1.csv");
  ASSERT_GE(lines.size(), 2u);
  const struct
  {
    const char* what;
    std::size_t limit;
    const char* line;
    std::vector<std::string> kept;
  } cases[] = {
      {"half a header",
       lines[0].size() / 2,
       "*** ERROR: Cannot write the statistics file 'out//seed1.csv': File too large\n",
       {}},
      {"the header and half a row",
       lines[0].size() + 1 + lines[1].size() / 2,
       "*** ERROR: The run stopped after time step 0: Cannot write the statistics file 'out//seed1.csv': File too "
       "large\n",
       {lines[0]}},
  };
  for (const auto& c : cases)
    for (const bool script : {true, false})
    {
      fs::remove_all(_dir / "out");
      fs::create_directories(_dir / "out");
      RunEnvironment small;
      small.fileSizeLimit = static_cast<long long>(c.limit);
      std::vector<std::string> args = {"--quiet", "--dim",          "20", "--seed",   "1",   "--timesteps",
                                       "10",      "--csv-interval", "1",  "--output", "out", shippedParams};
      if (script)
        args.insert(args.begin(), "--script");
      const ProgramRun run = runProgram(YB_SIMULATOR_PATH, "simulator", args, _dir.string(), small);
      const std::string what = std::string(c.what) + (script ? ", script mode" : ", windows");
      EXPECT_EQ(run.status, 1) << what << "\n" << run.err;
      EXPECT_NE(run.err.find(c.line), std::string::npos) << what << "\n" << run.err;
      EXPECT_EQ(fileLines(_dir / "out" / "seed1.csv"), c.kept) << what;
    }
}
