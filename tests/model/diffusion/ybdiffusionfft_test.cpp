#include "model/core/edition.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "tests/model/diffusion/diffusiontestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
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
  } cases[] = {YB_ROW_IN(SIM, {DIFF_FFT_ESTIMATE, "FFTW_ESTIMATE"}, ){DIFF_FFT_EXHAUSTIVE, "FFTW_EXHAUSTIVE"}};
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
    _solver.reset(static_cast<YbDiffusionFFT*>(makeSolver(SPECTRAL, Pos2D(5, 4)).release()));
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
  std::unique_ptr<YbDiffusionFFT> line(static_cast<YbDiffusionFFT*>(makeSolver(SPECTRAL, Pos2D(1, 6)).release()));
  std::vector<double> l(6, -1.0);
  line->setupPMATNoFlux(l, 1e-07, 6.0, 0.0);
  EXPECT_EQ(1.0, l[0]);
  for (double v : l)
    EXPECT_TRUE(std::isfinite(v) && v > 0.0 && v <= 1.0);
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
#if !YB_LEGACY
  makeSolver(DIFF_FFT_ESTIMATE, dim);
#endif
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
  std::unique_ptr<YbDiffusion> original = makeSolver(SPECTRAL, dim);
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
        YbDiffusionFFT fresh(dim, SPECTRAL);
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

// Every field filled, a seventh of the compartments near the cut-off.
void fillEveryField(YbGrid& g)
{
  int f = 0;
  for (YbGrid::GRID_IDX idx : DIFFUSED)
  {
    ++f;
    fill(g, idx, [f](int x, int y) { return pattern(f, x, y) * ((x + y) % 7 == 0 ? 1e-12 : 1.0); });
  }
}

bool sameBits(const YbGrid::Layer& a, const YbGrid::Layer& b)
{
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The four-lane passes against the two-lane ones, for both spectral
// methods: after 100 sub-steps with every field moving (with and without the
// antibodies' binding) every molecule layer and copy of both grids holds
// the same bits. Method 5's second solver takes the first one's measured
// plans from FFTW's wisdom.
TEST_F(DiffusionTest, FFTFourLanesGiveTheTwoLanesFields)
{
  if (SpectralTransform::widestLanes() < 4)
    GTEST_SKIP() << "this processor has no four-lane passes";
  everythingDiffuses();
  Params& p = *ZereParam::getInstance();
  p.Molecular_TNF_KD2 = 1e-10;
  p.Molecular_TNF_kOn2 = 1e6;
  p.Mod_Etanercept_kOn = p.Mod_Infliximab_kOn = 1e5;
  p.Mod_Etanercept_kOff = p.Mod_Infliximab_kOff = 1e-4;
  const struct
  {
    DiffusionMethod method;
    bool antibodies;
    Pos2D dim;
  } cases[] = {YB_ROW_IN(SIM, {DIFF_FFT_ESTIMATE, false, Pos2D(23, 30)},
                         {DIFF_FFT_ESTIMATE, true, Pos2D(17, 21)}, ){DIFF_FFT_EXHAUSTIVE, true, Pos2D(12, 14)}};
  for (const auto& c : cases)
  {
    p.Mod_Etanercept_dosage = p.Mod_Infliximab_dosage = c.antibodies ? 1.0 : 0.0;
    std::unique_ptr<YbSimulationGrid> two = makePair(c.dim);
    fillEveryField(two->getCurrentGrid());
    std::unique_ptr<YbSimulationGrid> four(new YbSimulationGrid(*two));
    std::unique_ptr<YbDiffusion> twoLanes = makeSolver(c.method, c.dim, 2);
    std::unique_ptr<YbDiffusion> fourLanes(makeSolver(c.method, c.dim, 4)->clone());
    for (int step = 0; step < 100; ++step)
    {
      twoLanes->diffuse(*two, 0, true, true, false);
      fourLanes->diffuse(*four, 0, true, true, false);
    }
    const YbGrid* grids[][2] = {{&two->getCurrentGrid(), &four->getCurrentGrid()},
                                {&two->getNextGrid(), &four->getNextGrid()}};
    for (const auto& g : grids)
      for (int idx = YbGrid::TNF; idx <= YbGrid::LAST_MOLECULE; ++idx)
      {
        const YbGrid::GRID_IDX i = static_cast<YbGrid::GRID_IDX>(idx);
        EXPECT_TRUE(sameBits(g[0]->molecule(i), g[1]->molecule(i))) << c.method << " " << c.dim << ", layer " << i;
        EXPECT_TRUE(sameBits(g[0]->moleculeU(i), g[1]->moleculeU(i))) << c.method << " " << c.dim << ", layer " << i;
        EXPECT_TRUE(sameBits(g[0]->moleculeV(i), g[1]->moleculeV(i))) << c.method << " " << c.dim << ", layer " << i;
      }
    EXPECT_GT(sum(two->getCurrentGrid(), YbGrid::O2), 0.0);
  }
}

// A layer of zeros is not transformed: the next grid's compartments become
// +0 whatever they held, its border is left alone, and the grid learns that
// the layer is zero when the border is too. The transforms would give the
// same +0 values.
TEST_F(DiffusionTest, FFTLayersOfZerosBecomeKnownZeros)
{
  everythingDiffuses();
  const Pos2D dim(9, 7);
  std::unique_ptr<YbDiffusion> solver = makeSolver(SPECTRAL, dim);
  std::unique_ptr<YbSimulationGrid> pair = makePair(dim);
  YbGrid& C = pair->getCurrentGrid();
  YbGrid& N = pair->getNextGrid();
  fill(C, YbGrid::TNF, [](int x, int y) { return pattern(1, x, y); });
  fill(C, YbGrid::IL10, [](int, int) { return 0.0; });  // zero, but no longer known to be
  ASSERT_FALSE(C.isKnownZero(YbGrid::IL10, YbGrid::ZERO_X));
  // Active TGF-beta is known to be zero from the start. The legacy edition has
  // none, and each of its other absorbing layers is filled here or rewritten
  // by the reactions.
#if !YB_LEGACY
  ASSERT_TRUE(C.isKnownZero(YbGrid::TGFB_ACTIVE, YbGrid::ZERO_X));
#endif
  for (YbGrid::GRID_IDX idx : {YbGrid::IL10, YB_ROW_IN(SIM, YbGrid::TGFB_ACTIVE, ) YbGrid::MAC_ATTRACTANT})
    fill(N, idx, [](int x, int y) { return 7.0 + x * y; });
  N.molecule(YbGrid::MAC_ATTRACTANT)[0] = 5.0;  // a border value

  solver->diffuse(*pair, 0, false, false, false);
  const YbGrid& result = pair->getCurrentGrid();
  for (YbGrid::GRID_IDX idx : {YbGrid::IL10, YB_ROW_IN(SIM, YbGrid::TGFB_ACTIVE, ) YbGrid::MAC_ATTRACTANT})
  {
    const YbGrid::Layer& l = result.molecule(idx);
    for (std::size_t k = 1; k < l.size(); ++k)
      EXPECT_TRUE(l[k] == 0.0 && !std::signbit(l[k])) << idx << " at " << k << ": " << l[k];
  }
  EXPECT_TRUE(result.isKnownZero(YbGrid::IL10, YbGrid::ZERO_X));
#if !YB_LEGACY
  EXPECT_TRUE(result.isKnownZero(YbGrid::TGFB_ACTIVE, YbGrid::ZERO_X));
#endif
  EXPECT_EQ(5.0, result.molecule(YbGrid::MAC_ATTRACTANT)[0]);
  EXPECT_FALSE(result.isKnownZero(YbGrid::MAC_ATTRACTANT, YbGrid::ZERO_X));
  EXPECT_GT(sum(result, YbGrid::TNF), 0.0);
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
    _solver = makeSolver(SPECTRAL, _dim);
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
  fill(first, YbGrid::MAC_ATTRACTANT, [](int x, int) { return 3.0 + x; });
#if !YB_LEGACY
  fill(first, YbGrid::TGFB_INACTIVE, [](int x, int y) { return 1.0 + x * y; });
  fill(_pair->getNextGrid(), YbGrid::TGFB_INACTIVE, [](int, int) { return 99.0; });
#endif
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
  for (YbGrid::GRID_IDX idx : {YB_ROW_IN(SIM, YbGrid::TGFB_INACTIVE, ) YbGrid::MAC_ATTRACTANT})
  {
    EXPECT_EQ(before.molecule(idx), now.molecule(idx)) << idx;
    EXPECT_EQ(before.moleculeU(idx), now.moleculeU(idx)) << idx;
  }
  EXPECT_EQ(BorderedLayer(20, 4.0), drug->getCurrentGrid()->_casBnd_grid);
  EXPECT_GT(drug->getCurrentGrid()->_grid[first.paddedIndex(Pos2D(2, 3))], 0.0);
}
}  // namespace
