/*
 * Writes files with writeGzipFileAtomically and reads them back with openMaybeGzipped, checking
 * that the leading bytes and not the file name decide how a file is read. Each test makes a
 * TempDir before anything else, so counting the directory's entries afterwards shows whether a
 * temporary stayed behind. Failure comes in two forms: a callback that throws midway, and a target
 * whose folder does not exist.
 */
#include "app/common/gzipfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
struct TempDir
{
  // The path depends on the process id alone, so two TempDirs of one process must not be alive
  // together.
  TempDir() : path(fs::temp_directory_path() / fs::path("yb-gzip-" + std::to_string(::getpid())))
  {
    // Leftovers of an earlier process with the same id would upset the entry counts.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};

std::string readAll(std::istream& in)
{
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(GzipFile, WritesAGzipFileReadBackByItsMagicBytes)
{
  TempDir dir;
  const std::string file = (dir.path / "a.state").string();  // the name says nothing of gzip
  ASSERT_TRUE(writeGzipFileAtomically(file, [](std::ostream& os) { os << "<YB>archive</YB>\n"; }));
  std::ifstream raw(file, std::ios::binary);
  EXPECT_EQ(raw.get(), 0x1f);
  EXPECT_EQ(raw.get(), 0x8b);
  auto in = openMaybeGzipped(file);
  ASSERT_TRUE(in);
  EXPECT_EQ(readAll(*in), "<YB>archive</YB>\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1) << "no temporary left";
  // Readable as any other output file, not private as a temporary is made.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a mask of 022 this expects 0644.
  EXPECT_EQ(static_cast<unsigned>(fs::status(file).permissions()), 0666u & ~mask);
}

TEST(GzipFile, PlainFileReadsAsIs)
{
  TempDir dir;
  const std::string file = (dir.path / "b.state.gz").string();  // the name says gzip, the bytes do not
  std::ofstream(file) << "plain text";
  auto in = openMaybeGzipped(file);
  ASSERT_TRUE(in);
  EXPECT_EQ(readAll(*in), "plain text");
  EXPECT_FALSE(openMaybeGzipped((dir.path / "missing").string()));
}

TEST(GzipFile, FailureLeavesTheOldFileAndNoTemporary)
{
  TempDir dir;
  const std::string file = (dir.path / "c.state.gz").string();
  ASSERT_TRUE(writeGzipFileAtomically(file, [](std::ostream& os) { os << "first"; }));
  // The exception must reach the caller, and the "half" already written must not reach the target.
  EXPECT_THROW(writeGzipFileAtomically(file,
                                       [](std::ostream& os)
                                       {
    os << "half";
    throw std::runtime_error("archive failed");
               }),
               std::runtime_error);
  auto in = openMaybeGzipped(file);
  EXPECT_EQ(readAll(*in), "first");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
  // A missing folder is reported by the return value, not by an exception.
  EXPECT_FALSE(writeGzipFileAtomically((dir.path / "no" / "such" / "dir.gz").string(), [](std::ostream&) {}));
}
