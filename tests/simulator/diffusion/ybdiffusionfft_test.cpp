#include "tests/model/diffusion/diffusiontestsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The spectral solver's estimated plans (method 6), which the legacy edition
// does not have.

using namespace difftest;

namespace
{
// A measured plan made earlier in the process must not change what an
// estimated plan computes: a run with method 6 resumes bit for bit in a new
// process. (At this size FFTW's measured and estimated plans differ.)
TEST_F(DiffusionTest, EstimatedPlansDoNotDependOnEarlierMeasuredOnes)
{
  const Pos2D dim(20, 18);
  everythingDiffuses();
  auto run = [&]
  {
    std::unique_ptr<YbDiffusion> solver = makeSolver(DIFF_FFT_ESTIMATE, dim);
    std::unique_ptr<YbSimulationGrid> pair = makePair(dim);
    fill(pair->getCurrentGrid(), YbGrid::TNF, [](int x, int y) { return pattern(1, x, y); });
    fill(pair->getCurrentGrid(), YbGrid::O2, [](int x, int y) { return pattern(2, x, y); });
    solver->diffuse(*pair, 0, true, false, false);
    return std::make_pair(pair->getCurrentGrid().molecule(YbGrid::TNF), pair->getCurrentGrid().molecule(YbGrid::O2));
  };
  const auto before = run();
  makeSolver(DIFF_FFT_EXHAUSTIVE, dim);
  const auto after = run();
  EXPECT_EQ(before.first, after.first);
  EXPECT_EQ(before.second, after.second);
}

// Method 6 in a process of its own: writes the fields of a few sub-steps to
// the file YB_SPECTRAL_RESULT names. Run by the test below, not by itself.
std::vector<double> estimatedSteps()
{
  const Pos2D dim(20, 18);
  std::unique_ptr<YbDiffusion> solver = makeSolver(DIFF_FFT_ESTIMATE, dim);
  std::unique_ptr<YbSimulationGrid> pair = makePair(dim);
  fill(pair->getCurrentGrid(), YbGrid::TNF, [](int x, int y) { return pattern(1, x, y); });
  fill(pair->getCurrentGrid(), YbGrid::O2, [](int x, int y) { return pattern(2, x, y); });
  for (int step = 0; step < 5; ++step)
    solver->diffuse(*pair, 0, true, false, false);
  const YbGrid::Layer& tnf = pair->getCurrentGrid().molecule(YbGrid::TNF);
  std::vector<double> fields(tnf.begin(), tnf.end());
  const YbGrid::Layer& o2 = pair->getCurrentGrid().molecule(YbGrid::O2);
  fields.insert(fields.end(), o2.begin(), o2.end());
  return fields;
}

TEST_F(DiffusionTest, DISABLED_FFTEstimatedStepsOfAProcessOfItsOwn)
{
  everythingDiffuses();
  const char* path = std::getenv("YB_SPECTRAL_RESULT");
  ASSERT_NE(nullptr, path);
  const std::vector<double> fields = estimatedSteps();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(fields.data()), static_cast<std::streamsize>(fields.size() * sizeof(double)));
  ASSERT_TRUE(out.good());
}

// Method 6 repeats bit for bit in new processes: two runs of this program,
// each planning afresh, give the fields this process gives after planning
// measured transforms of the same size.
TEST_F(DiffusionTest, FFTEstimatedStepsRepeatInNewProcesses)
{
  everythingDiffuses();
  makeSolver(DIFF_FFT_EXHAUSTIVE, Pos2D(20, 18));
  const std::vector<double> here = estimatedSteps();
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  for (int run = 0; run < 2; ++run)
  {
    const std::string path = testing::TempDir() + "spectral-result-" + std::to_string(run);
    const std::string command = "YB_SPECTRAL_RESULT='" + path + "' '" + self +
                                "' --gtest_also_run_disabled_tests "
                                "--gtest_filter=DiffusionTest.DISABLED_FFTEstimatedStepsOfAProcessOfItsOwn > /dev/null";
    ASSERT_EQ(0, std::system(command.c_str())) << command;
    std::ifstream in(path, std::ios::binary);
    std::vector<double> there(here.size(), -1.0);
    in.read(reinterpret_cast<char*>(there.data()), static_cast<std::streamsize>(there.size() * sizeof(double)));
    EXPECT_EQ(static_cast<std::streamsize>(there.size() * sizeof(double)), in.gcount());
    EXPECT_TRUE(std::memcmp(here.data(), there.data(), here.size() * sizeof(double)) == 0) << "run " << run;
    std::remove(path.c_str());
  }
}
}  // namespace
