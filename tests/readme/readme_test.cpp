#include "tests/app/filelines.h"
#include "tests/app/programrun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// The README's short commands, run as they stand so that the README cannot
// drift from the program. Every indented code block of README.md that runs
// the simulator in script mode or asks it for its version or help is run by
// /bin/sh, in order, in one folder where build/ and simulation/ are this
// build's and this tree's. The paragraph after a block says what it does: each
// text in backticks there that names a file in an output folder of the block
// must be a file the block wrote, and each other one must be in what it printed.
namespace
{
struct Block
{
  std::string text;       // the commands, one a line
  std::string paragraph;  // the text after the block, up to the next blank line
};

bool startsWith(const std::string& s, const std::string& prefix)
{
  return s.compare(0, prefix.size(), prefix) == 0;
}

bool contains(const std::string& s, const std::string& part)
{
  return s.find(part) != std::string::npos;
}

// The blocks of the README that run the simulator and end by themselves (a
// window session would wait for its user).
std::vector<Block> runnableBlocks(const std::vector<std::string>& lines)
{
  std::vector<Block> blocks;
  for (std::size_t i = 0; i < lines.size(); ++i)
  {
    if (!startsWith(lines[i], "    ") || (i > 0 && !lines[i - 1].empty()))
      continue;
    Block block;
    for (; i < lines.size() && startsWith(lines[i], "    "); ++i)
      block.text += lines[i].substr(4) + "\n";
    while (i < lines.size() && lines[i].empty())
      ++i;
    for (; i < lines.size() && !lines[i].empty() && !startsWith(lines[i], "    "); ++i)
      block.paragraph += lines[i] + "\n";
    --i;
    const bool runsTheProgram = std::regex_search(block.text, std::regex("(^|\\n)(xvfb-run -a )?build/app/simulator "));
    const bool ends =
        contains(block.text, "--script") || contains(block.text, "--version") || contains(block.text, "--help");
    if (runsTheProgram && ends)
      blocks.push_back(block);
  }
  return blocks;
}

// The first group of each match of the pattern in the text.
std::vector<std::string> firstGroups(const std::string& text, const std::regex& pattern)
{
  std::vector<std::string> groups;
  for (std::sregex_iterator m(text.begin(), text.end(), pattern), end; m != end; ++m)
    groups.push_back((*m)[1]);
  return groups;
}

// The texts in backticks.
std::vector<std::string> quoted(const std::string& paragraph)
{
  return firstGroups(paragraph, std::regex("`([^`]+)`"));
}

// The folders given to --output in the block.
std::vector<std::string> outputFolders(const std::string& commands)
{
  return firstGroups(commands, std::regex("--output ([^ \\n]+)"));
}

// The first bytes of a file, enough to tell its kind.
std::string firstBytes(const fs::path& file)
{
  std::ifstream in(file, std::ios::binary);
  std::string bytes(8, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// What a written file of its kind must begin with.
void expectWritten(const fs::path& file)
{
  ASSERT_TRUE(fs::is_regular_file(file)) << file << " was not written";
  const std::string bytes = firstBytes(file);
  const std::string name = file.filename().string();
  if (name.size() > 4 && name.substr(name.size() - 4) == ".csv")
  {
    EXPECT_TRUE(startsWith(bytes, "\"time\",")) << file;
    EXPECT_GE(fileLines(file).size(), 2u) << file << " has no row";
  }
  else if (name.size() > 4 && name.substr(name.size() - 4) == ".png")
    EXPECT_TRUE(startsWith(bytes, "\x89PNG")) << file;
  else if (name.size() > 3 && name.substr(name.size() - 3) == ".gz")
    EXPECT_TRUE(startsWith(bytes, "\x1f\x8b")) << file;
  else
    EXPECT_FALSE(bytes.empty()) << file;
}

std::vector<Block> readmeBlocks()
{
  return runnableBlocks(fileLines(fs::path(YB_SOURCE_DIR) / "README.md"));
}
}  // namespace

// The quick commands a reader tries first are there: the version, the help,
// a one-day run that writes statistics, and a picture under Xvfb.
TEST(Readme, ShowsTheShortCommands)
{
  const std::vector<Block> blocks = readmeBlocks();
  const auto shown = [&](const std::vector<std::string>& parts)
  {
    for (const Block& block : blocks)
    {
      bool all = true;
      for (const std::string& part : parts)
        all = all && contains(block.text, part);
      if (all)
        return true;
    }
    return false;
  };
  EXPECT_TRUE(shown({"--version"}));
  EXPECT_TRUE(shown({"--help"}));
  EXPECT_TRUE(shown({"--script", "--days 1 ", "--csv-interval", "--output"}));
  EXPECT_TRUE(shown({"xvfb-run -a ", "--script", "--png-interval", "--output"}));
}

// A folder where build/ and simulation/ are this build's and this tree's,
// removed however the test ends.
class ReadmeCommands : public ::testing::Test
{
protected:
  void SetUp() override
  {
    _dir = fs::temp_directory_path() / ("yb-readme-" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    fs::create_directory_symlink(YB_BUILD_DIR, _dir / "build");
    fs::create_directory_symlink(fs::path(YB_SOURCE_DIR) / "simulation", _dir / "simulation");
  }
  void TearDown() override { fs::remove_all(_dir); }

  fs::path _dir;
};

TEST_F(ReadmeCommands, RunAsShown)
{
  // As on a machine without a screen: no display, and the program chooses its platform.
  RunEnvironment headless;
  headless.leavePlatformUnset = true;
  for (const Block& block : readmeBlocks())
  {
    SCOPED_TRACE(block.text);
    const ProgramRun run = runProgram("/bin/sh", "sh", {"-e", "-c", block.text}, _dir.string(), headless);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> folders = outputFolders(block.text);
    for (const std::string& text : quoted(block.paragraph))
    {
      bool isFile = false;
      for (const std::string& folder : folders)
        isFile = isFile || startsWith(text, folder + "/");
      if (isFile)
        expectWritten(_dir / text);
      else
        EXPECT_TRUE(contains(run.out, text) || contains(run.err, text)) << "not printed: " << text;
    }
  }
}
