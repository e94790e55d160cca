#include "model/drugs/antibioticsimulationgrid.h"
#include "tests/model/diffusion/diffusiontestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace difftest;

namespace
{
std::string planningMessages(const char* flag, const char* size)
{
  return std::string("Zero Boundary Condition -- Computing the most effective DST algorithm using ") + flag +
         "...\n\nFFT Prime Grid Size: " + size +
         "\n\nNo Flux Boundary Condition -- Computing the most effective DCT algorithm using " + flag +
         "...\n\nFFT Prime Grid Size: " + size + "\n\n";
}

TEST_F(DiffusionTest, FFTSolverReportsItsPlanningAndACopyDoesNot)
{
  const struct
  {
    DiffusionMethod method;
    const char* flag;
  } cases[] = {{DIFF_FFT_ESTIMATE, "FFTW_ESTIMATE"}, {DIFF_FFT_EXHAUSTIVE, "FFTW_EXHAUSTIVE"}};
  for (const auto& c : cases)
  {
    testing::internal::CaptureStdout();
    YbDiffusionFFT solver(Pos2D(4, 3), c.method);
    EXPECT_EQ(planningMessages(c.flag, "(4, 3)"), testing::internal::GetCapturedStdout());
    testing::internal::CaptureStdout();
    std::unique_ptr<YbDiffusion> copy(solver.clone());
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(c.method, copy->getMethod());
  }
}

TEST_F(DiffusionTest, FFTSolverRefusesOtherMethods)
{
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  try
  {
    YbDiffusionFFT solver(Pos2D(4, 3), DIFF_ADE_SWAP);
    ADD_FAILURE() << "built";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ("Fatal error", e.what());
  }
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("invalid diffusion method of Swap ADE eq"));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

class FFTFactors : public DiffusionTest
{
protected:
  void SetUp() override
  {
    DiffusionTest::SetUp();
    _solver.reset(static_cast<YbDiffusionFFT*>(makeSolver(DIFF_FFT_ESTIMATE, Pos2D(5, 4)).release()));
  }
  std::unique_ptr<YbDiffusionFFT> _solver;
};

TEST_F(FFTFactors, FollowTheFivePointEigenvaluesWithTenDigitPi)
{
  const double D = 1e-07, dt = 6.0, k = 1e-3, h = 0.002;
  std::vector<double> zero(42, -1.0), noFlux(42, -1.0);
  _solver->setupPMATZeroBC(zero, D, dt, k);
  _solver->setupPMATNoFlux(noFlux, D, dt, k);
  auto factor = [&](double cosSum) { return std::exp(-(2 * D / (h * h)) * (2 + k * (h * h) / (2 * D) - cosSum) * dt); };
  // Mode (i, j) = (1, 2) of the 5 x 4 grid, entry 1 * 4 + 2.
  const double pi10 = 3.141592653;
  EXPECT_EQ(factor(std::cos(pi10 * 3 / 5) + std::cos(pi10 * 2 / 6)), zero[6]);
  EXPECT_NE(factor(std::cos(M_PI * 3 / 5) + std::cos(M_PI * 2 / 6)), zero[6]);
  EXPECT_EQ(factor(std::cos(pi10 * 2 / 3) + std::cos(pi10 * 1 / 4)), noFlux[6]);
  // The uniform no-flux mode does not change without decay; only nx ny entries are written.
  _solver->setupPMATNoFlux(noFlux, D, dt, 0.0);
  EXPECT_EQ(1.0, noFlux[0]);
  EXPECT_EQ(-1.0, zero[20]);
  EXPECT_EQ(-1.0, noFlux[41]);
}

TEST_F(FFTFactors, DegenerateSettingsStayFinite)
{
  std::vector<double> t(20, -1.0);
  _solver->setupPMATZeroBC(t, 0.0, 6.0, 0.01);  // no diffusion: decay only
  for (double v : t)
    EXPECT_EQ(std::exp(-0.01 * 6.0), v);
  _solver->setupPMATNoFlux(t, 0.0, 6.0, 0.0);
  for (double v : t)
    EXPECT_EQ(1.0, v);

  // A single row or column has one no-flux mode along it.
  std::unique_ptr<YbDiffusionFFT> line(
      static_cast<YbDiffusionFFT*>(makeSolver(DIFF_FFT_ESTIMATE, Pos2D(1, 6)).release()));
  std::vector<double> l(6, -1.0);
  line->setupPMATNoFlux(l, 1e-07, 6.0, 0.0);
  EXPECT_EQ(1.0, l[0]);
  for (double v : l)
    EXPECT_TRUE(std::isfinite(v) && v > 0.0 && v <= 1.0);
}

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

// Within one process every later measured plan of a size takes the first
// one's algorithm (FFTW's wisdom), also after estimated plans came between:
// a method-5 run repeats in the process that planned it.
TEST_F(DiffusionTest, MeasuredPlansRepeatWithinTheProcess)
{
  const Pos2D dim(12, 10);
  everythingDiffuses();
  auto run = [&]
  {
    std::unique_ptr<YbDiffusion> solver = makeSolver(DIFF_FFT_EXHAUSTIVE, dim);
    std::unique_ptr<YbSimulationGrid> pair = makePair(dim);
    fill(pair->getCurrentGrid(), YbGrid::TNF, [](int x, int y) { return pattern(1, x, y); });
    fill(pair->getCurrentGrid(), YbGrid::O2, [](int x, int y) { return pattern(2, x, y); });
    solver->diffuse(*pair, 0, true, false, false);
    return std::make_pair(pair->getCurrentGrid().molecule(YbGrid::TNF), pair->getCurrentGrid().molecule(YbGrid::O2));
  };
  const auto first = run();
  makeSolver(DIFF_FFT_ESTIMATE, dim);
  const auto second = run();
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
}

// Solvers and copies made and destroyed on several threads at once (the
// original first, so that a copy on another thread destroys the shared
// plans) plan and compute as one thread alone does.
TEST_F(DiffusionTest, SolversAndCopiesLiveAndDieOnAnyThread)
{
  const Pos2D dim(9, 7);
  everythingDiffuses();
  auto step = [&](YbDiffusion& solver)
  {
    std::unique_ptr<YbSimulationGrid> pair = makePair(dim);
    fill(pair->getCurrentGrid(), YbGrid::TNF, [](int x, int y) { return pattern(3, x, y); });
    solver.diffuse(*pair, 0, false, false, false);
    return pair->getCurrentGrid().molecule(YbGrid::TNF);
  };
  std::unique_ptr<YbDiffusion> original = makeSolver(DIFF_FFT_ESTIMATE, dim);
  const YbGrid::Layer expected = step(*original);

  constexpr int THREADS = 4;
  std::vector<std::unique_ptr<YbDiffusion>> copies;
  for (int t = 0; t < THREADS; ++t)
    copies.emplace_back(original->clone());
  original.reset();
  std::vector<YbGrid::Layer> fromCopies(THREADS), fromNew(THREADS);
  std::vector<std::thread> threads;
  std::ostringstream sink;
  std::streambuf* out = std::cout.rdbuf(sink.rdbuf());  // planning messages, from every thread
  for (int t = 0; t < THREADS; ++t)
    threads.emplace_back(
        [&, t]
        {
      for (int round = 0; round < 5; ++round)
      {
        YbDiffusionFFT fresh(dim, DIFF_FFT_ESTIMATE);
        std::unique_ptr<YbDiffusion> second(fresh.clone());
        fromNew[t] = step(*second);
      }
      fromCopies[t] = step(*copies[t]);
      copies[t].reset();  // the last of them destroys the original's plans
    });
  for (std::thread& th : threads)
    th.join();
  std::cout.rdbuf(out);
  for (int t = 0; t < THREADS; ++t)
  {
    EXPECT_EQ(expected, fromCopies[t]) << "thread " << t;
    EXPECT_EQ(expected, fromNew[t]) << "thread " << t;
  }
}

// --- The smoother --------------------------------------------------------------

class Smoother : public DiffusionTest
{
protected:
  void SetUp() override
  {
    DiffusionTest::SetUp();
    Params& p = *ZereParam::getInstance();
    p.Core_timestepDiffusionSmoother = 0.5;
    p.Core_diffusivityTNF = 4e-06 * 0.2 / 0.5;  // c = 0.2
    p.Fba_O2_diffusivityO2 = 4e-06 * 0.1 / 0.5;
    _solver = makeSolver(DIFF_FFT_ESTIMATE, _dim);
    _pair = makePair(_dim);
  }
  const Pos2D _dim = Pos2D(5, 4);
  const double _c = 4e-06 * 0.2 / 0.5 * 0.5 / 4e-06;
  std::unique_ptr<YbDiffusion> _solver;
  std::unique_ptr<YbSimulationGrid> _pair;
};

TEST_F(Smoother, NoStepsChangeNothing)
{
  fill(_pair->getCurrentGrid(), YbGrid::TNF, [](int x, int y) { return pattern(1, x, y); });
  YbGrid* current = &_pair->getCurrentGrid();
  const YbGrid before(*current);
  _solver->smoother(*_pair, 0, true, true, true);
  EXPECT_EQ(current, &_pair->getCurrentGrid());
  EXPECT_EQ(before.molecule(YbGrid::TNF), current->molecule(YbGrid::TNF));
}

TEST_F(Smoother, UniformLayersLoseOnlyAtAbsorbingEdges)
{
  ZereParam::getInstance()->Core_numSmootherSteps = 1;
  fill(_pair->getCurrentGrid(), YbGrid::TNF, [](int, int) { return 1.0; });
  fill(_pair->getCurrentGrid(), YbGrid::O2, [](int, int) { return 2.0; });
  _solver->smoother(*_pair, 0, true, false, false);
  const YbGrid& g = _pair->getCurrentGrid();
  for (int x = 0; x < _dim.x; ++x)
  {
    for (int y = 0; y < _dim.y; ++y)
    {
      const int missing = (x == 0) + (x == _dim.x - 1) + (y == 0) + (y == _dim.y - 1);
      EXPECT_EQ(1.0 - missing * _c, get(g, YbGrid::TNF, Pos2D(x, y))) << x << "," << y;
      EXPECT_EQ(2.0, get(g, YbGrid::O2, Pos2D(x, y))) << x << "," << y;
    }
  }
}

TEST_F(Smoother, EveryStepSwapsAndCarriesWhatItDoesNotSmooth)
{
  Params& p = *ZereParam::getInstance();
  p.Core_numSmootherSteps = 3;
  p.Core_dAttractant = 0.0;
  YbGrid& first = _pair->getCurrentGrid();
  fill(first, YbGrid::TGFB_INACTIVE, [](int x, int y) { return 1.0 + x * y; });
  fill(first, YbGrid::MAC_ATTRACTANT, [](int x, int) { return 3.0 + x; });
  fill(_pair->getNextGrid(), YbGrid::TGFB_INACTIVE, [](int, int) { return 99.0; });
  const YbGrid before(first);
  AntibioticSimulationGrid* drug = new AntibioticSimulationGrid(_dim, 4e-06 * 0.1 / 0.5, 0.5);
  first.getAntibioticSimulationGridList().push_back(drug);
  _pair->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
  drug->getCurrentGrid()->_casBnd_grid.assign(20, 4.0);
  drug->getCurrentGrid()->_grid[first.paddedIndex(Pos2D(2, 2))] = 1.0;
  const AntibioticGrid* drugFirst = drug->getCurrentGrid();

  _solver->smoother(*_pair, 0, false, false, true);
  EXPECT_EQ(&first, &_pair->getNextGrid());  // three swaps
  EXPECT_NE(drugFirst, drug->getCurrentGrid());
  const YbGrid& now = _pair->getCurrentGrid();
  for (YbGrid::GRID_IDX idx : {YbGrid::TGFB_INACTIVE, YbGrid::MAC_ATTRACTANT})
  {
    EXPECT_EQ(before.molecule(idx), now.molecule(idx)) << idx;
    EXPECT_EQ(before.moleculeU(idx), now.moleculeU(idx)) << idx;
  }
  EXPECT_EQ(std::vector<double>(20, 4.0), drug->getCurrentGrid()->_casBnd_grid);
  EXPECT_GT(drug->getCurrentGrid()->_grid[first.paddedIndex(Pos2D(2, 3))], 0.0);
}
}  // namespace
