// Inputs the fuzz targets found faults with. Command lines (tests/fuzz/regressions/
// cmdline, one argument per line): the built program must end each with its
// message and status 1.

#include "tests/app/programrun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::string regressions = std::string(YB_SOURCE_DIR) + "/tests/fuzz/regressions/cmdline/";
const std::string shortUsage = "\nUse 'simulator -h' for program options help.\n\n";

// The arguments of a kept input, split as the fuzz target splits it.
std::vector<std::string> argumentsOf(const std::string& name)
{
  std::ifstream in(regressions + name, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  const std::string text = os.str();
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start <= text.size())
  {
    const std::size_t eol = std::min(text.find('\n', start), text.size());
    args.push_back(text.substr(start, eol - start));
    start = eol + 1;
  }
  return args;
}

struct RegressionCase
{
  const char* file;
  std::string err;
};

std::ostream& operator<<(std::ostream& os, const RegressionCase& c)
{
  return os << c.file;
}

// The case's file name with every character a test name cannot hold as '_'.
std::string fileAsTestName(const ::testing::TestParamInfo<RegressionCase>& info)
{
  std::string name = info.param.file;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)))
      ch = '_';
  return name;
}

// An argument holding one of the option library's placeholders made its
// message text substitute itself for ever (a hang).
const RegressionCase cases[] = {
    {"placeholder-in-short-option-value", "the argument ('eed%value%') for op') for option '--seed' is invalid"},
    {"placeholder-in-value", "the argument ('%value%x') for option '--days' is invalid"},
    {"placeholder-in-unknown-option", "unrecognised option '--bogus%original_token%'"},
};

// The runs work in a private folder, with a private runtime folder, so no
// other process's files change what they print.
template <class Case>
class PrivateFolderRun : public ::testing::TestWithParam<Case>
{
protected:
  static void SetUpTestSuite()
  {
    char pattern[] = "/tmp/yb_fuzz_regressions.XXXXXX";
    if (!mkdtemp(pattern))
      return;
    _dir = pattern;
    std::filesystem::create_directory(_dir + "/runtime");
    chmod((_dir + "/runtime").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (_dir + "/runtime").c_str(), 1);
  }
  static void TearDownTestSuite()
  {
    if (!_dir.empty())
      std::filesystem::remove_all(_dir);
    _dir.clear();
  }
  static std::string _dir;
};
template <class Case>
std::string PrivateFolderRun<Case>::_dir;

using CommandLineRegression = PrivateFolderRun<RegressionCase>;

TEST_P(CommandLineRegression, EndsWithItsMessage)
{
  const RegressionCase& c = GetParam();
  const std::vector<std::string> args = argumentsOf(c.file);
  ASSERT_GT(args.size(), 0u) << "missing " << regressions << c.file;
  ASSERT_FALSE(_dir.empty()) << "cannot make a temporary directory";
  const ProgramRun run = runProgram(YB_SIMULATOR_PATH, "simulator", args, _dir);
  EXPECT_EQ(run.err, "Error processing arguments: " + c.err + "\n");
  EXPECT_NE(run.out.find(shortUsage), std::string::npos);
  EXPECT_EQ(run.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CommandLineRegression, ::testing::ValuesIn(cases), fileAsTestName);
}  // namespace

// Saved states the fuzz target found faults with (tests/fuzz/regressions/
// state: a first byte 0, then the file as --load-state reads it, gzip or
// plain), loaded into a 10 x 10 script run: each must be refused, naming
// the file and the cause, with status 1.
namespace
{
// An end tag longer than the element's name was compared past the name's end.
// A start tag without attributes took the previous tag's class and object
// (the vascular record) for the lymphatics pointer, so both owned one object.
// A class id beyond the known classes made the archive library write outside
// its class table. A reference to an object of another class gave a pointer
// an object of the wrong type. A bacteria group's pointer naming a T cell's
// class kept the part-read T cell when its elements did not fit, and the
// grid freed it as a group. A collection's count was believed, and its
// collection sized, before anything checked it.
const RegressionCase stateCases[] = {
    {"end-tag-longer-than-name-gzip", "Invalid saved state: element <item> ends with </iteitem>\n"},
    {"end-tag-longer-than-name-plain",
     "Invalid saved state: element <_time> ends with </_time_and_a_much_longer_end_tag_name>\n"},
    {"attributes-missing-after-a-pointer-gzip", "Invalid saved state: class_id 35 is not of the pointer's type\n"},
    {"class-id-beyond-the-known-classes-gzip", "Invalid saved state: class_id is 5000, expected -1 to 33\n"},
    {"reference-to-an-object-of-another-class-gzip",
     "Invalid saved state: object_id_reference _107 is not an object of class_id 36 read through a pointer\n"},
    {"group-pointer-to-another-class-gzip", "it is cut short, corrupt or not a saved state\n"},
    {"count-beyond-the-file-gzip",
     "Invalid saved state: <_nKillings> count 1000000000000000000 is more entries than the rest of the file can "
     "hold\n"},
};

using SavedStateRegression = PrivateFolderRun<RegressionCase>;

TEST_P(SavedStateRegression, EndsWithItsMessage)
{
  const RegressionCase& c = GetParam();
  ASSERT_FALSE(_dir.empty()) << "cannot make a temporary directory";
  std::ifstream in(std::string(YB_SOURCE_DIR) + "/tests/fuzz/regressions/state/" + c.file, std::ios::binary);
  ASSERT_TRUE(in) << c.file;
  ASSERT_EQ(in.get(), 0) << c.file << ": only inputs loaded as they stand are kept";
  const std::string state = _dir + "/" + c.file + ".state";
  {
    std::ofstream out(state, std::ios::binary);
    out << in.rdbuf();
  }
  const ProgramRun run = runProgram(YB_SIMULATOR_PATH, "simulator",
                                    {"--script", "--quiet", "--dim", "10", "--load-state", state,
                                     std::string(YB_SOURCE_DIR) + "/simulation/params.xml"},
                                    _dir);
  EXPECT_EQ(run.err, "*** ERROR: Cannot load saved state '" + state + "': " + c.err);
  EXPECT_EQ(run.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, SavedStateRegression, ::testing::ValuesIn(stateCases), fileAsTestName);
}  // namespace
