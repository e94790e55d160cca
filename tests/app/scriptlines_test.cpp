/*
 * Starts each program that programsSharingOutputs() lists on short or small runs and compares the
 * captured standard error with the text expected of it. A test makes its own folder, runs the
 * programs in it through one helper, splits the text into lines where it needs them and removes
 * the folder at the end. A failed ASSERT returns before that removal and leaves the folder behind.
 */
#include "tests/app/filelines.h"
#include "tests/app/programrun.h"
#include "tests/app/scriptinputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

// A script run says on standard error, one line each, which intervals write
// nothing without --output, the seed it took from the clock and why it ended;
// on a terminal it keeps a progress line drawn in place and cleared at the
// end. Standard output and the output folder stay as they are without them.

namespace
{
const std::string shippedParams = std::string(YB_SOURCE_DIR) + "/simulation/params.xml";

// The process id keeps test processes that run at the same time apart; within one process the same
// name gives the same folder, emptied again.
fs::path freshFolder(const std::string& name)
{
  const fs::path dir = fs::temp_directory_path() / ("yb-scriptlines-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A script run on a 20 x 20 grid in folder, the parameter file last.
ProgramRun scriptRun(const Program& program, std::vector<std::string> options, const fs::path& folder,
                     const std::string& params = shippedParams, RunEnvironment env = RunEnvironment())
{
  options.insert(options.begin(), {"--script", "--quiet", "--dim", "20"});
  options.push_back(params);
  return runProgram(program.path, program.name, options, folder.string(), env);
}

// The files a run left in its folder, besides the captured output.
std::vector<std::string> filesLeftIn(const fs::path& folder)
{
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
  {
    const std::string name = entry.path().filename().string();
    // These three are made by the test itself and are no output of the program. Sub-folders do
    // count, by their name.
    if (name != ".run.out" && name != ".run.err" && name != "cleared.xml")
      names.push_back(name);
  }
  return names;
}

// The whole line must match: a warning with more text before or after it on its line does not
// count.
bool hasLine(const std::string& text, const std::string& line)
{
  for (const std::string& l : textLines(text))
    if (l == line)
      return true;
  return false;
}
}  // namespace

TEST(ScriptLines, IntervalsWithoutAnOutputFolderAreWarnedOfAndWriteNothing)
{
  for (const Program& program : programsSharingOutputs())
  {
    SCOPED_TRACE(program.name);
    const fs::path dir = freshFolder("nooutput");
    const ProgramRun plain = scriptRun(program, {"--seed", "1", "--timesteps", "6"}, dir);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err.find("WARNING"), std::string::npos) << plain.err;

    const struct
    {
      std::vector<std::string> intervals;
      const char* warning;
    } cases[] = {
        {{"--csv-interval", "36"}, "*** WARNING: --csv-interval 36 is given, but nothing is written without --output"},
        {{"--csv-interval", "36", "--state-interval", "2", "--dump-grids-interval", "3"},
         "*** WARNING: --csv-interval 36, --state-interval 2, --dump-grids-interval 3 are given, but nothing is "
         "written without --output"},
    };
    for (const auto& c : cases)
    {
      SCOPED_TRACE(c.warning);
      std::vector<std::string> options = {"--seed", "1", "--timesteps", "6"};
      options.insert(options.end(), c.intervals.begin(), c.intervals.end());
      const ProgramRun run = scriptRun(program, options, dir);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(hasLine(run.err, c.warning)) << run.err;
      EXPECT_EQ(run.out, plain.out);
      // The folder out is not made until after this loop, as it would be listed here. The program
      // runs in dir, so a file dropped in its working folder is found.
      EXPECT_EQ(filesLeftIn(dir), std::vector<std::string>{});
    }

    // With a folder the intervals write, and nothing is warned of.
    fs::create_directories(dir / "out");
    const ProgramRun written =
        scriptRun(program, {"--seed", "1", "--timesteps", "6", "--csv-interval", "36", "--output", "out"}, dir);
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.err.find("WARNING"), std::string::npos) << written.err;
    EXPECT_TRUE(fs::exists(dir / "out" / "seed1.csv"));
    fs::remove_all(dir);
  }
}

TEST(ScriptLines, TheEndOfARunSaysWhereAndWhy)
{
  const fs::path dir = freshFolder("end");
  const std::string cleared = writeClearedParams(dir).string();
  // A day is 144 steps of ten minutes, so the first run ends at 001d00h00m. A limit of 0 is
  // reached before any step. The cleared run could go on for 200 * 144 = 28800 steps, so its end
  // at step 0 comes from the clearance and not from the limit.
  const struct
  {
    const char* name;
    std::vector<std::string> options;
    std::string params;
    const char* line;
  } cases[] = {
      {"a day",
       {"--seed", "1", "--days", "1"},
       shippedParams,
       "Run ended at time step 144 (001d00h00m): the time limit of 144 time steps was reached"},
      {"no step at all",
       {"--seed", "1", "--timesteps", "0"},
       shippedParams,
       "Run ended at time step 0 (000d00h00m): the time limit of 0 time steps was reached"},
      {"no infection",
       {"--seed", "1", "--days", "200"},
       cleared,
       "Run ended at time step 0 (000d00h00m): the infection cleared, no bacteria and no TNF left"},
  };
  for (const Program& program : programsSharingOutputs())
  {
    for (const auto& c : cases)
    {
      SCOPED_TRACE(std::string(program.name) + ", " + c.name);
      const ProgramRun run = scriptRun(program, c.options, dir, c.params);
      EXPECT_EQ(run.status, 0) << run.err;
      const std::vector<std::string> lines = textLines(run.err);
      // back() on an empty list is undefined, so the test stops here when nothing was written.
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), c.line) << run.err;
      EXPECT_EQ(run.out.find("Run ended"), std::string::npos);
    }
  }
  fs::remove_all(dir);
}

// Seed 9 of the shipped parameters clears its infection on the second day.
TEST(ScriptLines, AnInfectionThatClearsEndsTheRunAtItsClearance)
{
  const fs::path dir = freshFolder("clearance");
  for (const Program& program : programsSharingOutputs())
  {
    SCOPED_TRACE(program.name);
    const ProgramRun run = scriptRun(program, {"--seed", "9", "--days", "200"}, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = textLines(run.err);
    ASSERT_FALSE(lines.empty());
    // The step may not begin with 0, which tells this clearance from one at step 0. Which step it
    // is stays open, but the rest of the line must match in full.
    EXPECT_TRUE(std::regex_match(lines.back(),
                                 std::regex("Run ended at time step [1-9][0-9]* \\([0-9]{3}d[0-9]{2}h[0-9]{2}m\\): "
                                            "the infection cleared, no bacteria and no TNF left")))
        << run.err;
  }
  fs::remove_all(dir);
}

TEST(ScriptLines, ASeedFromTheClockIsNamedAndIsTheRunsSeed)
{
  const fs::path dir = freshFolder("clock");
  fs::create_directories(dir / "out");
  for (const Program& program : programsSharingOutputs())
  {
    SCOPED_TRACE(program.name);
    // Emptied for each program, or the file of the one before could pass for this one's if both
    // took the same seed.
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    const ProgramRun clock = scriptRun(program, {"--timesteps", "1", "--csv-interval", "1", "--output", "out"}, dir);
    EXPECT_EQ(clock.status, 0) << clock.err;
    std::smatch seed;
    // Group 1 ties the match to the start of a line; groups 2 and 3 are the seed as reported and
    // as repeated in the hint. With 123 the file looked for is seed123.csv.
    const std::regex named("(^|\n)Seed from the clock: ([0-9]+) \\(--seed ([0-9]+) repeats the run\\)\n");
    ASSERT_TRUE(std::regex_search(clock.err, seed, named)) << clock.err;
    EXPECT_EQ(seed[2], seed[3]);
    EXPECT_TRUE(fs::exists(dir / "out" / ("seed" + seed[2].str() + ".csv"))) << seed[2];

    const ProgramRun given = scriptRun(program, {"--seed", "7", "--timesteps", "1"}, dir);
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(given.err.find("Seed from the clock"), std::string::npos) << given.err;
  }
  fs::remove_all(dir);
}

TEST(ScriptLines, AProgressLineIsDrawnOnATerminalOnly)
{
  const fs::path dir = freshFolder("progress");
  const std::string end = "Run ended at time step 144 (001d00h00m): the time limit of 144 time steps was reached\n";
  for (const Program& program : programsSharingOutputs())
  {
    SCOPED_TRACE(program.name);
    RunEnvironment terminal;
    terminal.errorTo = RunEnvironment::Sink::Terminal;
    const ProgramRun shown = scriptRun(program, {"--seed", "1", "--days", "1"}, dir, shippedParams, terminal);
    EXPECT_EQ(shown.status, 0) << shown.err;
    // Drawn at once at step 0, then in place; the last line drawn is
    // blanked out before the end's line.
    EXPECT_EQ(shown.err.rfind("\rDay 0.0 of 1", 0), 0u) << shown.err;
    // Group 1 is the text without the blanks that pad it. The speed and the time left are
    // optional, so the bare "Day 0.0 of 1", 12 characters, matches too.
    const std::regex drawn("\r(Day [0-9]+\\.[0-9] of 1(, [0-9.]+ steps a second, [0-9]+h[0-9]{2}m[0-9]{2}s left)? *)");
    std::size_t draws = 0;
    std::size_t longest = 0;
    for (auto it = std::sregex_iterator(shown.err.begin(), shown.err.end(), drawn); it != std::sregex_iterator(); ++it)
    {
      ++draws;
      longest = std::max(longest, static_cast<std::size_t>((*it)[1].length()));
    }
    EXPECT_GE(draws, 1u);
    // The blanks must cover the longest line drawn, not just the last one. With a longest line of
    // 40 characters this is a return, 40 blanks, a return and then the end's line.
    const std::string blanked = "\r" + std::string(longest, ' ') + "\r" + end;
    // Takes the last blanked.size() characters. min keeps the start from wrapping below 0 when
    // less was written: with 30 characters against 130 it is 30 - 30 = 0, and the comparison fails
    // in the normal way.
    EXPECT_EQ(shown.err.substr(shown.err.size() - std::min(shown.err.size(), blanked.size())), blanked) << shown.err;

    RunEnvironment pipe;
    pipe.errorTo = RunEnvironment::Sink::Pipe;
    const ProgramRun piped = scriptRun(program, {"--seed", "1", "--days", "1"}, dir, shippedParams, pipe);
    EXPECT_EQ(piped.status, 0) << piped.err;
    // Equality leaves no room for a progress line. The seed is given and no interval is, so
    // neither of the other messages is due.
    EXPECT_EQ(piped.err, end);
    EXPECT_EQ(piped.out, shown.out);
  }
  fs::remove_all(dir);
}
