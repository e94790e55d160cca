// The files outputs are written through: the permissions they get, the
// process's umask left alone, and the statistics file's lock and links.

#include "app/common/atomicfile.h"
#include "app/common/outputfilestream.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
std::atomic<int> g_umaskCalls{0};
}  // namespace

// Every umask call of this test program comes here. Setting the umask, even
// only to read it, changes it for every thread: a file another thread
// creates meanwhile gets the wrong permissions.
extern "C" mode_t umask(mode_t mask) noexcept
{
  ++g_umaskCalls;
  return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace
{
class OutputFilesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    _dir = testFolder("outputfiles");
    _mask = ::umask(022);
  }
  void TearDown() override
  {
    ::umask(_mask);
    fs::remove_all(_dir);
  }

  static unsigned modeOf(const fs::path& file) { return static_cast<unsigned>(fs::status(file).permissions()); }

  static std::string textOf(const fs::path& file)
  {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path _dir;
  mode_t _mask = 0;
};

bool writeLine(std::ostream& os)
{
  os << "row\n";
  return bool(os);
}
}  // namespace

// Each way an output file comes to be gets 0666 less the umask in force,
// and none of them sets the umask to learn it.
TEST_F(OutputFilesTest, OutputsGetTheUmasksPermissionsWithoutTheUmaskBeingSet)
{
  for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(027), mode_t(0)})
  {
    SCOPED_TRACE(mask);
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    std::ofstream(_dir / "victim") << "precious\n";
    fs::create_hard_link(_dir / "victim", _dir / "shared.csv");
    ::umask(mask);
    const int callsBefore = g_umaskCalls;
    ASSERT_TRUE(writeFileAtomically((_dir / "atomic.state").string(), writeLine));
    {
      OutputFileStream created((_dir / "created.csv").string());
      OutputFileStream replaced((_dir / "shared.csv").string());
      ASSERT_TRUE(created.good()) << created.openFailure();
      ASSERT_TRUE(replaced.good()) << replaced.openFailure();
      created << "row\n";
      replaced << "row\n";
    }
    EXPECT_EQ(g_umaskCalls - callsBefore, 0) << "the umask was set while writing";
    for (const char* name : {"atomic.state", "created.csv", "shared.csv"})
      EXPECT_EQ(modeOf(_dir / name), 0666u & ~unsigned(mask)) << name;
  }
}

// A statistics file name that another name shares (a hard link) gets a new
// file of its own; the other name keeps its bytes and nothing else is left.
// A file of one name is emptied and written in place, keeping its
// permissions.
TEST_F(OutputFilesTest, AStatisticsFileSharedWithAnotherNameIsWrittenAnew)
{
  std::ofstream(_dir / "victim") << "precious\n";
  fs::create_hard_link(_dir / "victim", _dir / "seed1.csv");
  std::ofstream(_dir / "seed2.csv") << "an earlier run's rows\n";
  fs::permissions(_dir / "seed2.csv", fs::perms(0640));
  for (const char* name : {"seed1.csv", "seed2.csv"})
  {
    OutputFileStream file((_dir / name).string());
    ASSERT_TRUE(file.good()) << file.openFailure();
    file << "\"time\",\n0,\n";
  }
  EXPECT_EQ(textOf(_dir / "victim"), "precious\n");
  EXPECT_EQ(fs::hard_link_count(_dir / "victim"), 1u);
  EXPECT_EQ(textOf(_dir / "seed1.csv"), "\"time\",\n0,\n");
  EXPECT_EQ(textOf(_dir / "seed2.csv"), "\"time\",\n0,\n");
  EXPECT_EQ(modeOf(_dir / "seed2.csv"), 0640u);
  EXPECT_EQ(namesIn(_dir), (std::vector<std::string>{"seed1.csv", "seed2.csv", "victim"}));
}

// While one writer has the file, a second is refused, says why and leaves
// the file as it is; once the first is done, the file can be written again.
TEST_F(OutputFilesTest, AFileAnotherWriterHasIsRefusedUntilItIsClosed)
{
  const std::string path = (_dir / "seed1.csv").string();
  auto first = std::make_unique<OutputFileStream>(path);
  ASSERT_TRUE(first->good());
  *first << "\"time\",\n" << std::flush;
  {
    OutputFileStream second(path);
    EXPECT_FALSE(second.good());
    EXPECT_TRUE(second.isWrittenByAnotherRun());
    EXPECT_EQ(second.openFailure(), "another run is writing it");
  }
  EXPECT_EQ(textOf(path), "\"time\",\n");
  first.reset();
  OutputFileStream third(path);
  EXPECT_TRUE(third.good()) << third.openFailure();
  EXPECT_FALSE(third.isWrittenByAnotherRun());
}
