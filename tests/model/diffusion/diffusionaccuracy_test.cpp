#include "model/core/edition.h"
#include "tests/model/diffusion/diffusiontestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace difftest;

namespace
{
std::string methodName(const testing::TestParamInfo<DiffusionMethod>& info)
{
  return "Method" + std::to_string(static_cast<int>(info.param));
}

class Accuracy : public DiffusionTest, public testing::WithParamInterface<DiffusionMethod>
{
protected:
  // The solver is built after the parameters are set: the spectral one
  // takes its factors from them.
  std::unique_ptr<YbDiffusion> solver(const Pos2D& dim) { return makeSolver(GetParam(), dim); }
};

// Every edge of the explicit scheme absorbs; the others have no-flux edges
// for oxygen, the immunomodulators and the drugs.
class NoFluxEdges : public Accuracy
{
};

TEST_P(NoFluxEdges, UniformFieldKeepsItsValue)
{
  const Pos2D dim(7, 6);
  ZereParam::getInstance()->Fba_O2_diffusivityO2 = 4e-06 / 6.0 * 0.7;  // lambda = 0.7
  std::unique_ptr<YbDiffusion> s = solver(dim);
  std::unique_ptr<YbSimulationGrid> pair = makePair(dim);
  fill(pair->getCurrentGrid(), YbGrid::O2, [](int, int) { return 3.0; });
  for (int i = 0; i < 5; ++i)
    s->diffuse(*pair, 0, true, false, false);
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
      EXPECT_NEAR(3.0, get(pair->getCurrentGrid(), YbGrid::O2, Pos2D(x, y)), 1e-13) << x << "," << y;
  EXPECT_NEAR(3.0 * 42, sum(pair->getCurrentGrid(), YbGrid::O2), 1e-11);
}

TEST_P(Accuracy, AbsorbingEdgesLoseMass)
{
  const Pos2D dim(7, 6);
  ZereParam::getInstance()->Core_diffusivityTNF = 4e-06 / 6.0 * 0.2;
  std::unique_ptr<YbDiffusion> s = solver(dim);
  std::unique_ptr<YbSimulationGrid> pair = makePair(dim);
  fill(pair->getCurrentGrid(), YbGrid::TNF, [](int, int) { return 1.0; });
  double before = sum(pair->getCurrentGrid(), YbGrid::TNF);
  for (int i = 0; i < 3; ++i)
  {
    s->diffuse(*pair, 0, false, false, false);
    const double after = sum(pair->getCurrentGrid(), YbGrid::TNF);
    EXPECT_LT(after, before - 1.0) << "step " << i;
    before = after;
  }
  const YbGrid& g = pair->getCurrentGrid();
  EXPECT_LT(get(g, YbGrid::TNF, Pos2D(0, 0)), get(g, YbGrid::TNF, Pos2D(0, 3)));
  EXPECT_LT(get(g, YbGrid::TNF, Pos2D(0, 3)), get(g, YbGrid::TNF, Pos2D(3, 3)));
}

// The explicit and spectral schemes treat both axes alike, so a mirrored
// field stays mirrored. The alternating scheme sweeps up one way and down the
// other, so it keeps the symmetry that maps one sweep onto the other: the
// half turn (x, y) -> (nx - 1 - x, ny - 1 - y).
TEST_P(Accuracy, SymmetricFieldsStaySymmetric)
{
  const Pos2D dim(7, 6);
  everythingDiffuses();
  std::unique_ptr<YbDiffusion> s = solver(dim);
  std::unique_ptr<YbSimulationGrid> pair = makePair(dim);
  const bool halfTurn = GetParam() == DIFF_ADE_SWAP;
  const struct
  {
    bool mirrorX;
    bool mirrorY;
  } mirrors[] = {{true, false}, {false, true}};
  for (const auto& m : mirrors)
  {
    const bool mx = halfTurn || m.mirrorX;
    const bool my = halfTurn || m.mirrorY;
    auto image = [&](int x, int y) { return Pos2D(mx ? dim.x - 1 - x : x, my ? dim.y - 1 - y : y); };
    for (YbGrid::GRID_IDX idx : {YbGrid::TNF, YbGrid::O2})
      fill(pair->getCurrentGrid(), idx,
           [&](int x, int y)
           {
        const Pos2D q = image(x, y);
        return pattern(1, std::min(x, q.x), std::min(y, q.y)) + pattern(2, std::max(x, q.x), std::max(y, q.y));
      });
    for (int i = 0; i < 4; ++i)
      s->diffuse(*pair, 0, true, false, false);
    for (YbGrid::GRID_IDX idx : {YbGrid::TNF, YbGrid::O2})
    {
      const YbGrid& g = pair->getCurrentGrid();
      for (int x = 0; x < dim.x; ++x)
        for (int y = 0; y < dim.y; ++y)
          EXPECT_NEAR(get(g, idx, Pos2D(x, y)), get(g, idx, image(x, y)), 1e-12 * get(g, idx, Pos2D(x, y)))
              << idx << " at " << x << "," << y;
    }
  }
}

// A Gaussian of width sigma0 in the middle of the grid spreads as the
// heat equation's solution, A (sigma0^2 / sigma^2) exp(-r^2 / 2 sigma^2) with
// sigma^2 = sigma0^2 + 2 D t. Returns the largest deviation from it, relative
// to the peak, after 180 s.
double gaussianError(DiffusionMethod method, const Pos2D& dim, double sigma0Cells, double dt)
{
  const double T = 180.0;
  const int mx = dim.x / 2;
  const int my = dim.y / 2;
  const double h = 0.002;
  const double D = 1e-07;
  Params& p = *ZereParam::getInstance();
  p.Core_timestepDiffusion = dt;
  p.Core_diffusivityTNF = D;
  std::unique_ptr<YbDiffusion> s = makeSolver(method, dim);
  std::unique_ptr<YbSimulationGrid> pair = makePair(dim);
  const double s0 = sigma0Cells * h;
  auto exact = [&](int x, int y, double t)
  {
    const double r2 = h * h * ((x - mx) * (x - mx) + (y - my) * (y - my));
    const double s2 = s0 * s0 + 2 * D * t;
    return 1000.0 * s0 * s0 / s2 * std::exp(-r2 / (2 * s2));
  };
  fill(pair->getCurrentGrid(), YbGrid::TNF, [&](int x, int y) { return exact(x, y, 0.0); });
  const int steps = static_cast<int>(std::lround(T / dt));
  for (int i = 0; i < steps; ++i)
    s->diffuse(*pair, 0, false, false, false);
  double err = 0.0;
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
      err = std::max(err, std::fabs(get(pair->getCurrentGrid(), YbGrid::TNF, Pos2D(x, y)) - exact(x, y, T)));
  return err / exact(mx, mx, T);
}

// The explicit and alternating schemes approach the solution as the
// Gaussian spans more compartments. The spectral factors take the
// eigenvalues of an n + 1 (absorbing) or n - 1 (no-flux) point problem for n
// compartments, which slows absorbing diffusion by about (n / (n + 1))^2;
// that error shrinks as the grid grows. The legacy edition's one spectral
// method is the measured one, which takes the spectral case itself.
TEST_P(Accuracy, ConvergesTowardsTheSpreadingGaussian)
{
  switch (GetParam())
  {
    case DIFF_REC_EQ_SWAP:
    case DIFF_ADE_SWAP:
    {
      const double narrow = gaussianError(GetParam(), Pos2D(41, 41), 2.5, 1.0);
      const double wide = gaussianError(GetParam(), Pos2D(41, 41), 5.0, 1.0);
      EXPECT_LT(narrow, 0.01);
      EXPECT_LT(wide, narrow / 3);
      break;
    }
    case SPECTRAL:
    {
      // The legacy edition's measured plans take seconds for 32 and 64
      // compartments, a fraction of that for 33 and 63.
      const Pos2D smallDim = LEGACY_EDITION ? Pos2D(33, 33) : Pos2D(32, 32);
      const Pos2D largeDim = LEGACY_EDITION ? Pos2D(63, 63) : Pos2D(64, 64);
      const double small = gaussianError(GetParam(), smallDim, 3.0, 6.0);
      const double large = gaussianError(GetParam(), largeDim, 3.0, 6.0);
      EXPECT_LT(small, 0.04);
      EXPECT_LT(large, small * 0.65);
      break;
    }
    default:
      // Measured planning is slow; its transforms compute what the estimated ones do.
      EXPECT_NEAR(gaussianError(SPECTRAL, Pos2D(20, 18), 3.0, 6.0), gaussianError(GetParam(), Pos2D(20, 18), 3.0, 6.0),
                  1e-12);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Diffusion, Accuracy, testing::ValuesIn(ALL_METHODS), methodName);
const DiffusionMethod NO_FLUX_METHODS[] = {DIFF_ADE_SWAP, DIFF_FFT_EXHAUSTIVE, YB_ROW_IN(SIM, DIFF_FFT_ESTIMATE)};
INSTANTIATE_TEST_SUITE_P(Diffusion, NoFluxEdges, testing::ValuesIn(NO_FLUX_METHODS), methodName);
}  // namespace
