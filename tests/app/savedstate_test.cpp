// Saved states in script mode: the periodic state snapshots, a run resumed
// from one of them, and the checks and warnings after --load-state.

#include "tests/app/filelines.h"
#include "tests/app/programrun.h"
#include "tests/app/runlines.h"
#include "tests/app/scriptinputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string shippedParams = std::string(YB_SOURCE_DIR) + "/simulation/params.xml";

ProgramRun simulate(const std::vector<std::string>& options, const fs::path& workDir,
                    RunEnvironment env = RunEnvironment())
{
  std::vector<std::string> args = {"--script", "--quiet"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(shippedParams);
  return runProgram(YB_SIMULATOR_PATH, "simulator", args, workDir.string(), env);
}

// text with the count of the first collection after the element `after`
// replaced by count.
std::string withCount(std::string text, const std::string& after, const std::string& count)
{
  const std::size_t at = text.find("<count>", text.find(after));
  const std::size_t end = text.find("</count>", at);
  return text.replace(at + 7, end - at - 7, count);
}

// A state the program refuses: its file and the cause the message gives.
struct Refusal
{
  const char* file;
  std::string cause;
};

// Each state loaded in work is refused naming the file and the cause, with
// status 1, and nothing of the run is written to work/out.
void expectRefused(const std::vector<Refusal>& cases, const fs::path& work, const RunEnvironment& env)
{
  for (const Refusal& c : cases)
  {
    const ProgramRun run = simulate({"--load-state", c.file, "--timesteps", "150", "--output", "out"}, work, env);
    EXPECT_EQ(run.err, "*** ERROR: Cannot load saved state '" + std::string(c.file) + "': " + c.cause + "\n") << c.file;
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_TRUE(fs::is_empty(work / "out")) << c.file;
  }
}

// Two seeded days with a state every day and a row every hour, run once for
// all the cases: the reference the resumed run and the loads start from.
class SavedStateTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    _dir = fs::temp_directory_path() / ("yb-state-" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    fs::create_directories(_dir / "whole");
    _whole = new ProgramRun(simulate(
        {"--seed", "1", "--timesteps", "288", "--csv-interval", "6", "--state-interval", "144", "--output", "whole"},
        _dir));
  }
  static void TearDownTestSuite()
  {
    delete _whole;
    fs::remove_all(_dir);
  }

  void SetUp() override
  {
    if (_whole->err.find("saved states are not available in this build") != std::string::npos)
      GTEST_SKIP() << "this build cannot save states yet";
    ASSERT_EQ(_whole->status, 0) << _whole->err;
  }

  static fs::path _dir;
  static ProgramRun* _whole;
};

fs::path SavedStateTest::_dir;
ProgramRun* SavedStateTest::_whole = nullptr;
}  // namespace

TEST_F(SavedStateTest, AStateAtEveryIntervalGzipped)
{
  EXPECT_NE(_whole->out.find("Simulation grid size:   (100, 100)\n"), std::string::npos);
  EXPECT_EQ(_whole->err, timeLimitReached(288));
  for (const char* name : {"000d00h00m.state.gz", "001d00h00m.state.gz", "002d00h00m.state.gz"})
  {
    std::ifstream in(_dir / "whole" / name, std::ios::binary);
    EXPECT_EQ(in.get(), 0x1f) << name;
    EXPECT_EQ(in.get(), 0x8b) << name;
    EXPECT_FALSE(gunzipped(_dir / "whole" / name).empty()) << name;
  }
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(_dir / "whole"))
    entries += entry.path().filename().string().find(".tmp-") == std::string::npos ? 1 : 100;
  EXPECT_EQ(entries, 4u) << "three states and the statistics file, no temporary left";
}

// The second day from the first day's state is the whole run's second day:
// the same last state and the same rows (the row at the load itself lacks
// the oxygen and Stat1/Stat3 samples, which a state does not keep).
TEST_F(SavedStateTest, AResumedRunContinuesAsTheWholeRun)
{
  fs::create_directories(_dir / "resumed");
  const ProgramRun resumed = simulate({"--load-state", (_dir / "whole" / "001d00h00m.state.gz").string(), "--timesteps",
                                       "288", "--csv-interval", "6", "--state-interval", "144", "--output", "resumed"},
                                      _dir);
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(gunzipped(_dir / "resumed" / "002d00h00m.state.gz"), gunzipped(_dir / "whole" / "002d00h00m.state.gz"));
  const std::vector<std::string> rows = rowsAfter(_dir / "resumed" / "seed1.csv", 144);
  EXPECT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows, rowsAfter(_dir / "whole" / "seed1.csv", 144));
  fs::remove_all(_dir / "resumed");
}

TEST_F(SavedStateTest, ChecksAndWarningsAfterTheLoad)
{
  const fs::path work = _dir / "loads";
  fs::create_directories(work);
  fs::copy_file(_dir / "whole" / "001d00h00m.state.gz", work / "s.state.gz");
  // A gzip file is told by its bytes, whatever its name says.
  fs::copy_file(_dir / "whole" / "001d00h00m.state.gz", work / "g.state");
  const std::string tnfWarning =
      "\n*** WARNING: TNF Depletion mismatch, loaded setting: -1 command line setting: 100\n\n";
  const struct
  {
    std::vector<std::string> options;
    const char* err;
    int status;
  } cases[] = {
      {{"--dim", "50", "--load-state", "s.state.gz"},
       "Dimension mismatch loading state from file s.state.gz.\n"
       "The command line dimension is (50, 50), the loaded dimension is (100, 100).\n",
       1},
      {{"--seed", "5", "--load-state", "s.state.gz", "--timesteps", "144"},
       "Loaded a saved state with seed: 1, command line seed 5 ignored.\n",
       0},
      {{"--tnf-depletion", "100", "--load-state", "s.state.gz", "--timesteps", "144"}, tnfWarning.c_str(), 0},
      {{"--antibiotics-to-include", "INH", "--load-state", "s.state.gz", "--timesteps", "144"},
       "\n*** WARNING: Antibiotic mismatch. Loading a state without antibiotics, but antibitiotics specified on the "
       "command line.\n\n",
       0},
      {{"--load-state", "g.state", "--timesteps", "144"}, "", 0},
  };
  for (const auto& c : cases)
  {
    const ProgramRun run = simulate(c.options, work);
    // A run that goes on ends at once at its limit, the loaded step.
    EXPECT_EQ(run.err, c.status == 0 ? c.err + timeLimitReached(144) : std::string(c.err)) << c.options[1];
    EXPECT_EQ(run.status, c.status) << c.options[1];
  }
  fs::remove_all(work);
}

// States that are not whole: cut inside the closing tags (plain and gzip),
// a gzip check that fails although the data inflates (the archive never
// reads past its end), an empty file and a directory. Each is refused with
// the file and the cause, status 1, and no output of the run.
TEST_F(SavedStateTest, AStateThatIsNotWholeIsRefusedNamingTheFile)
{
  const fs::path work = _dir / "broken";
  fs::create_directories(work / "out");
  const fs::path good = _dir / "whole" / "001d00h00m.state.gz";
  const auto write = [&work](const char* name, const std::string& bytes)
  { std::ofstream(work / name, std::ios::binary) << bytes; };
  const std::string xml = gunzipped(good);
  std::string gz;
  {
    std::ifstream in(good, std::ios::binary);
    gz.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(gz.size(), 16u);
  write("cut.state", xml.substr(0, xml.size() - 10));
  write("cut.state.gz", gz.substr(0, gz.size() - 16));
  std::string flipped = gz;
  flipped[flipped.size() - 8] = static_cast<char>(flipped[flipped.size() - 8] ^ 0x01);  // the CRC's first byte
  write("crc.state.gz", flipped);
  write("empty.state", "");
  fs::create_directories(work / "dir.state");
  const std::string notWhole = "it is cut short, corrupt or not a saved state";
  const struct
  {
    const char* file;
    std::string cause;
  } cases[] = {
      {"cut.state", notWhole},   {"cut.state.gz", notWhole},         {"crc.state.gz", notWhole},
      {"empty.state", notWhole}, {"dir.state", "it is a directory"},
  };
  for (const auto& c : cases)
  {
    const ProgramRun run = simulate({"--load-state", c.file, "--timesteps", "150", "--output", "out"}, work);
    EXPECT_EQ(run.err, "*** ERROR: Cannot load saved state '" + std::string(c.file) + "': " + c.cause + "\n") << c.file;
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_FALSE(fs::exists(work / "out" / "001d00h10m.state.gz")) << c.file;
  }
  fs::remove_all(work);
}

// A count sizes its collection before any entry is read: a count the rest of
// the file cannot hold (edited in, plain or gzip) is refused naming the
// element, as is a negative one; it ended with a bare "std::bad_alloc" or
// "vector::reserve". A device or a FIFO as the state is refused before it is
// read (it read gigabytes or waited for ever). Nothing of the run is written.
TEST_F(SavedStateTest, ACountTheFileCannotHoldOrAnInputThatIsNoFileIsRefused)
{
  const fs::path work = _dir / "counts";
  fs::create_directories(work / "out");
  const std::string xml = gunzipped(_dir / "whole" / "001d00h00m.state.gz");
  const auto write = [&work](const std::string& name, const std::string& bytes)
  { std::ofstream(work / name, std::ios::binary) << bytes; };
  write("huge.state", withCount(xml, "<_nKillings", "2000000000"));
  write("huge.state.gz", withCount(xml, "<_nKillings", "2000000000"));
  // As many entries as the whole unpacked text could hold: within what the
  // packed file could unpack to, but not what it does.
  const std::string wholeText = std::to_string(xml.size() / 13);
  write("tight.state.gz", withCount(xml, "<_nKillings", wholeText));
  for (const char* packed : {"huge.state.gz", "tight.state.gz"})
  {
    ASSERT_EQ(runProgram("/usr/bin/gzip", "gzip", {"-nf", packed}, work.string()).status, 0);
    fs::rename(work / (std::string(packed) + ".gz"), work / packed);
  }
  write("exa.state", withCount(xml, "<_nKillings", "1000000000000000000"));
  write("negative.state", withCount(xml, "<_nKillings", "-1"));
  write("macs.state", withCount(xml, "<_macList", "100000000"));
  fs::create_symlink("/dev/zero", work / "zero.state");
  ASSERT_EQ(mkfifo((work / "fifo.state").c_str(), 0600), 0);
  const std::string tooMany = " is more entries than the rest of the file can hold";
  const std::vector<Refusal> cases = {
      {"huge.state", "Invalid saved state: <_nKillings> count 2000000000" + tooMany},
      {"huge.state.gz", "Invalid saved state: <_nKillings> count 2000000000" + tooMany},
      {"tight.state.gz", "Invalid saved state: <_nKillings> count " + wholeText + tooMany},
      {"exa.state", "Invalid saved state: <_nKillings> count 1000000000000000000" + tooMany},
      {"negative.state", "Invalid saved state: <_nKillings> count is -1"},
      {"macs.state", "Invalid saved state: <_macList> count 100000000" + tooMany},
      {"zero.state", "it is not a regular file"},
      {"fifo.state", "it is not a regular file"},
  };
  // A run that reads or waits without end is killed: it fails its case.
  RunEnvironment env;
  env.timeLimitSeconds = 120;
  expectRefused(cases, work, env);
  fs::remove_all(work);
}

// A count the bytes left could hold, but given by bytes that cost nothing: a
// sparse tail of 4 GiB, or gzip members of 1 GiB of zeros after the state.
// The layer's count is refused naming the layer, the count and the size the
// state's own _dim gives, before anything is sized: the run stays within
// 512 MiB of address space (it took 6 GB, then said "cut short").
TEST_F(SavedStateTest, ALayerCountOtherThanTheGridsSizeIsRefusedWhateverTheFileSeemsToHold)
{
  const fs::path work = _dir / "free-bytes";
  fs::create_directories(work / "out");
  const std::string xml = gunzipped(_dir / "whole" / "001d00h00m.state.gz");
  {
    std::ofstream(work / "sparse.state", std::ios::binary) << withCount(xml, "<_nKillings", "300000000");
  }
  fs::resize_file(work / "sparse.state", xml.size() + (std::uintmax_t(4) << 30));
  {
    std::ofstream(work / "zeros.state", std::ios::binary) << withCount(xml, "<_nCells", "80000000");
    std::ofstream(work / "zeros", std::ios::binary);
  }
  fs::resize_file(work / "zeros", std::uintmax_t(64) << 20);
  for (const char* file : {"zeros.state", "zeros"})
    ASSERT_EQ(runProgram("/usr/bin/gzip", "gzip", {"-nf", file}, work.string()).status, 0) << file;
  {
    std::ifstream member(work / "zeros.gz", std::ios::binary);
    const std::string zeros((std::istreambuf_iterator<char>(member)), std::istreambuf_iterator<char>());
    std::ofstream out(work / "zeros.state.gz", std::ios::binary | std::ios::app);
    for (int i = 0; i < 16; ++i)
      out << zeros;
  }
  const std::vector<Refusal> cases = {
      {"sparse.state", "Invalid saved state: CurrentGrid _nKillings has 300000000 entries, expected 10000"},
      {"zeros.state.gz", "Invalid saved state: CurrentGrid _nCells has 80000000 entries, expected 10000"},
  };
  RunEnvironment env;
  env.addressSpaceLimit = 512ll << 20;
  expectRefused(cases, work, env);
  fs::remove_all(work);
}

// An agent whose position is edited to another cell than the slot holding
// it loaded, and the step freed it from the slot of its position while the
// other slot still pointed at it (a crash within 20 days). Both programs
// refuse it naming the slot, its cell and the position.
TEST(LoadStateStart, AnAgentStandingElsewhereThanItsSlotIsRefused)
{
  const fs::path work = fs::temp_directory_path() / ("yb-moved-" + std::to_string(::getpid()));
  for (const Program& program : programsSharingOutputs())
  {
    fs::remove_all(work);
    fs::create_directories(work / "first");
    fs::create_directories(work / "out");
    const auto run = [&](const std::vector<std::string>& options)
    {
      std::vector<std::string> args = {"--script", "--quiet", "--seed", "1", "--dim", "20"};
      args.insert(args.end(), options.begin(), options.end());
      args.push_back(shippedParams);
      return runProgram(program.path, program.name, args, work.string());
    };
    ASSERT_EQ(run({"--timesteps", "0", "--state-interval", "144", "--output", "first"}).status, 0) << program.name;
    std::string xml = gunzipped(work / "first" / "000d00h00m.state.gz");
    // The first agent of the slots: its cell, and its x moved to another column.
    const std::size_t pos = xml.find("<pos>");
    ASSERT_NE(pos, std::string::npos) << program.name;
    const std::size_t x = xml.find("<x>", pos) + 3;
    const std::size_t y = xml.find("<y>", pos) + 3;
    const int cellX = std::stoi(xml.substr(x));
    const int cellY = std::stoi(xml.substr(y));
    const int movedX = (cellX + 10) % 20;
    xml.replace(x, xml.find("</x>", x) - x, std::to_string(movedX));
    std::ofstream(work / "moved.state", std::ios::binary) << xml;
    const ProgramRun loaded = run({"--load-state", "moved.state", "--timesteps", "12", "--output", "out"});
    const std::string slot = std::to_string((cellX * 20 + cellY) * 2);
    EXPECT_EQ(loaded.err, "*** ERROR: Cannot load saved state 'moved.state': Invalid saved state: CurrentGrid _agents "
                          "entry " +
                              slot + " is in cell (" + std::to_string(cellX) + ", " + std::to_string(cellY) +
                              ") but its position is (" + std::to_string(movedX) + ", " + std::to_string(cellY) + ")\n")
        << program.name;
    EXPECT_EQ(loaded.status, 1) << program.name;
    EXPECT_TRUE(fs::is_empty(work / "out")) << program.name;
  }
  fs::remove_all(work);
}

TEST(LoadStateStart, AMissingStateFile)
{
  const fs::path work = fs::temp_directory_path() / ("yb-nostate-" + std::to_string(::getpid()));
  fs::create_directories(work);
  const ProgramRun run = simulate({"--load-state", "x.state"}, work);
  EXPECT_EQ(run.err, "Saved state x.state does not exist.\n");
  EXPECT_EQ(run.status, 1);
  fs::remove_all(work);
}

TEST(ResumedRun, GoesOnWithTheLoadedStatesDiffusionMethodAndThreshold)
{
  const fs::path work = fs::temp_directory_path() / ("yb-resume-" + std::to_string(::getpid()));
  expectResumedRunKeepsTheLoadedState(YB_SIMULATOR_PATH, "simulator", work);
  fs::remove_all(work);
}
