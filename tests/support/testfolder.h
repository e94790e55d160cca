#ifndef YB_TESTS_SUPPORT_TESTFOLDER_H
#define YB_TESTS_SUPPORT_TESTFOLDER_H

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// A folder of the running test's own, "<temp>/yb-<prefix>-<test>-<pid>",
// made empty at the start and removed with the test.
inline std::filesystem::path testFolder(const std::string& prefix)
{
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("yb-" + prefix + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
       std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The names of what folder holds, sorted.
inline std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

#endif
