#include "model/core/inputfile.h"

#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string written(const std::string& name, const std::string& bytes)
{
  const std::string path = testing::TempDir() + "yb_inputfile_" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// What readTextFile gives for bytes under a limit of maxBytes, or its refusal
// with the file's name shown as <file>.
std::string textOf(const std::string& bytes, std::uintmax_t maxBytes)
{
  const std::string path = written("text", bytes);
  std::string text;
  std::string error = errorOf([&] { text = readTextFile("test input", path, maxBytes); });
  std::remove(path.c_str());
  if (error == "<no error>")
    return text;
  const std::size_t at = error.find(path);
  return at == std::string::npos ? error : error.replace(at, path.size(), "<file>");
}
}  // namespace

// The checks every text input passes: the limit on its bytes (a sparse file
// of gigabytes takes no room on the disk and was read whole), no NUL byte
// (the readers stopped at the first and took the rest as read), and a UTF-8
// byte-order mark at the start dropped (the INFO reader took it for a key).
TEST(TextInputFile, LimitNulBytesAndByteOrderMark)
{
  const std::string refused = "Cannot read test input '<file>': ";
  const struct
  {
    const char* what;
    std::string bytes;
    std::uintmax_t maxBytes;
    std::string result;
  } cases[] = {
      {"at the limit", "0123456789", 10, "0123456789"},
      {"one past it", "0123456789a", 10, refused + "it is 11 bytes long, more than the limit of 10 bytes"},
      {"a NUL on line 3", std::string("a\nb\nc\0d\n", 8), 100,
       refused + "it holds a NUL byte on line 3, so it is no text file"},
      {"a NUL first", std::string("\0", 1), 100, refused + "it holds a NUL byte on line 1, so it is no text file"},
      {"a byte-order mark", "\xEF\xBB\xBFYB\n", 100, "YB\n"},
      {"only a byte-order mark", "\xEF\xBB\xBF", 100, ""},
      {"a byte-order mark inside", "YB \xEF\xBB\xBF\n", 100, "YB \xEF\xBB\xBF\n"},
      {"half a byte-order mark", "\xEF\xBB", 100, "\xEF\xBB"},
      {"empty", "", 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(textOf(c.bytes, c.maxBytes), c.result) << c.what;
}

// A file that grows past the limit after it was opened, or a packed one,
// meets the limit as its reader hands over the bytes.
TEST(TextInputFile, TheLimitHoldsForEveryByteTheReaderChecks)
{
  const std::string path = written("packed", "x");
  TextInputFile file("test input", path, 8);
  char block[] = "0123456789";
  EXPECT_EQ(file.check(block, 8), 8u);
  EXPECT_EQ(errorOf([&] { file.check(block, 1); }),
            "Cannot read test input '" + path + "': it is more than the limit of 8 bytes long");
  std::remove(path.c_str());
}

// Each refusal names the file and the system's reason, before a byte is read.
TEST(TextInputFile, TheSystemsReasonForAFileThatCannotBeOpened)
{
  const std::string tooLong = std::string(5000, '/') + "etc/hostname";
  const std::string folderPath = testing::TempDir() + "yb_inputfile_absent/params.xml";
  const struct
  {
    std::string name;
    std::string error;
  } cases[] = {
      {folderPath, "Cannot read test input '" + folderPath + "': No such file or directory"},
      {std::string(300, 'n'), "Cannot read test input '" + std::string(300, 'n') + "': File name too long"},
      {tooLong, "Cannot read test input '" + tooLong + "': File name too long"},
      {"/dev/null", "'/dev/null' is not a regular file"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(errorOf([&] { readTextFile("test input", c.name, 100); }), c.error);
  if (geteuid() != 0)
  {
    const std::string locked = written("locked", "x");
    chmod(locked.c_str(), 0);
    EXPECT_EQ(errorOf([&] { readTextFile("test input", locked, 100); }),
              "Cannot read test input '" + locked + "': Permission denied");
    std::remove(locked.c_str());
  }
}
