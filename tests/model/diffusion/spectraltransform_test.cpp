#include "model/diffusion/spectraltransform.h"

#include "tests/support/errorof.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A bordered layer with an uneven pattern in its compartments and border.
std::vector<double> layer(const Pos2D& dim, int seed, double border)
{
  const int w = dim.y + 2;
  std::vector<double> v(static_cast<std::size_t>(dim.x + 2) * w, border);
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
      v[(x + 1) * w + y + 1] = 1.0 + ((x * 37 + y * 11 + seed * 5) % 23) + 0.25 * std::sin(x * 1.7 + y * 0.3 + seed);
  return v;
}

// Factors that differ for every mode, as a decay over one step does.
std::vector<double> factors(const Pos2D& dim)
{
  std::vector<double> f(static_cast<std::size_t>(dim.x) * dim.y);
  for (std::size_t k = 0; k < f.size(); ++k)
    f[k] = std::exp(-0.013 * static_cast<double>(k % 97) - 0.002 * static_cast<double>(k));
  return f;
}

// The layer through FFTW's own two-dimensional real-to-real transforms of
// the edges' kinds, each mode times its factor and 1 / (4 nx ny), no cut-off.
std::vector<double> byRealToRealTransforms(const std::vector<double>& src, const Pos2D& dim,
                                           const std::vector<double>& f, SpectralTransform::Edges edges)
{
  const int nx = dim.x;
  const int ny = dim.y;
  const int w = ny + 2;
  const bool sine = edges == SpectralTransform::ABSORBING;
  std::vector<double> work(static_cast<std::size_t>(nx) * ny);
  fftw_plan forward = fftw_plan_r2r_2d(nx, ny, work.data(), work.data(), sine ? FFTW_RODFT10 : FFTW_REDFT10,
                                       sine ? FFTW_RODFT10 : FFTW_REDFT10, FFTW_ESTIMATE);
  fftw_plan backward = fftw_plan_r2r_2d(nx, ny, work.data(), work.data(), sine ? FFTW_RODFT01 : FFTW_REDFT01,
                                        sine ? FFTW_RODFT01 : FFTW_REDFT01, FFTW_ESTIMATE);
  for (int x = 0; x < nx; ++x)
    for (int y = 0; y < ny; ++y)
      work[x * ny + y] = src[(x + 1) * w + y + 1];
  fftw_execute(forward);
  const double s = 1.0 / (static_cast<double>(nx) * ny * 4.0);
  for (std::size_t k = 0; k < work.size(); ++k)
    work[k] = work[k] * f[k] * s;
  fftw_execute(backward);
  fftw_destroy_plan(forward);
  fftw_destroy_plan(backward);
  std::vector<double> dst(src.size(), 0.0);
  for (int x = 0; x < nx; ++x)
    for (int y = 0; y < ny; ++y)
      dst[(x + 1) * w + y + 1] = work[x * ny + y];
  return dst;
}

std::vector<int> laneCounts()
{
  std::vector<int> lanes{2};
  if (SpectralTransform::widestLanes() > 2)
    lanes.push_back(SpectralTransform::widestLanes());
  return lanes;
}

const SpectralTransform::Edges BOTH_EDGES[] = {SpectralTransform::ABSORBING, SpectralTransform::NO_FLUX};
const double NO_CUT = -std::numeric_limits<double>::infinity();

// The transforms are FFTW's sine and cosine transforms to rounding: every
// size class the reordering and the pass over the modes treat apart (a
// single row or column, even and odd sides, a square of the model's size),
// both edges and every lane count. The border of the source holds a value
// that would show if it were read, the border of the result one that must
// stay.
TEST(SpectralTransform, GivesFFTWsSineAndCosineTransformsToRounding)
{
  const Pos2D sizes[] = {Pos2D(1, 1), Pos2D(1, 6), Pos2D(6, 1),   Pos2D(2, 2),   Pos2D(4, 3),     Pos2D(3, 4),
                         Pos2D(5, 4), Pos2D(9, 7), Pos2D(20, 18), Pos2D(17, 21), Pos2D(100, 100), Pos2D(101, 99)};
  for (const Pos2D& dim : sizes)
    for (SpectralTransform::Edges edges : BOTH_EDGES)
      for (int lanes : laneCounts())
      {
        const std::vector<double> src = layer(dim, 3, 1e6);
        const std::vector<double> f = factors(dim);
        const std::vector<double> expected = byRealToRealTransforms(src, dim, f, edges);
        std::vector<double> dst(src.size(), -7.0);
        SpectralTransform transform(dim, FFTW_ESTIMATE, lanes);
        transform.propagate(src.data(), dst.data(), f.data(), edges, NO_CUT);
        const std::string what = dim.toStr() + (edges == SpectralTransform::ABSORBING ? " absorbing" : " no flux") +
                                 ", " + std::to_string(lanes) + " lanes";
        double largest = 0.0;
        for (double v : expected)
          largest = std::max(largest, std::fabs(v));
        const int w = dim.y + 2;
        for (int x = -1; x <= dim.x; ++x)
          for (int y = -1; y <= dim.y; ++y)
          {
            const std::size_t k = static_cast<std::size_t>(x + 1) * w + y + 1;
            if (x < 0 || y < 0 || x == dim.x || y == dim.y)
              ASSERT_EQ(-7.0, dst[k]) << what << ": border (" << x << ", " << y << ") written";
            else
              ASSERT_NEAR(expected[k], dst[k], 1e-13 * largest) << what << " at (" << x << ", " << y << ")";
          }
      }
}

// The cut-off stores every value at or below it as +0: negative ones, small
// positive ones and, when a value is not finite, the whole layer (NaN
// spreads through every mode).
TEST(SpectralTransform, CutOffStoresSmallNegativeAndNaNValuesAsZero)
{
  const Pos2D dim(6, 5);
  const int w = dim.y + 2;
  const std::vector<double> ones(static_cast<std::size_t>(dim.x) * dim.y, 1.0);  // the layer comes back
  for (int lanes : laneCounts())
  {
    SpectralTransform transform(dim, FFTW_ESTIMATE, lanes);
    std::vector<double> src(static_cast<std::size_t>(dim.x + 2) * w, 0.0);
    for (int x = 0; x < dim.x; ++x)
      for (int y = 0; y < dim.y; ++y)
        src[(x + 1) * w + y + 1] = (x + y) % 3 == 0 ? -2.0 : (x + y) % 3 == 1 ? 5e-13 : 3.0;
    std::vector<double> dst(src.size(), 9.0);
    transform.propagate(src.data(), dst.data(), ones.data(), SpectralTransform::NO_FLUX, 1e-12);
    for (int x = 0; x < dim.x; ++x)
      for (int y = 0; y < dim.y; ++y)
      {
        const double v = dst[(x + 1) * w + y + 1];
        if ((x + y) % 3 == 2)
          EXPECT_NEAR(3.0, v, 1e-13) << x << "," << y;
        else
          EXPECT_TRUE(v == 0.0 && !std::signbit(v)) << x << "," << y << ": " << v;
      }

    src[w + 2] = std::numeric_limits<double>::quiet_NaN();
    transform.propagate(src.data(), dst.data(), ones.data(), SpectralTransform::ABSORBING, 1e-12);
    for (int x = 0; x < dim.x; ++x)
      for (int y = 0; y < dim.y; ++y)
      {
        const double v = dst[(x + 1) * w + y + 1];
        EXPECT_TRUE(v == 0.0 && !std::signbit(v)) << x << "," << y << ": " << v;
      }
  }
}

// The four-lane passes against the two-lane ones: 100 transforms in a row,
// each from the last one's result, end on the same bits. Odd sides leave
// tails for the narrower lanes.
TEST(SpectralTransform, FourLanesGiveTheTwoLanesBits)
{
  if (SpectralTransform::widestLanes() < 4)
    GTEST_SKIP() << "this processor has no four-lane passes";
  const Pos2D sizes[] = {Pos2D(100, 100), Pos2D(23, 30), Pos2D(17, 21), Pos2D(9, 11)};
  for (const Pos2D& dim : sizes)
    for (SpectralTransform::Edges edges : BOTH_EDGES)
    {
      SpectralTransform two(dim, FFTW_ESTIMATE, 2);
      SpectralTransform four(dim, FFTW_ESTIMATE, 4);
      const std::vector<double> f = factors(dim);
      std::vector<double> a = layer(dim, 1, 0.0);
      std::vector<double> b = a;
      std::vector<double> scratchA(a.size(), 0.0);
      std::vector<double> scratchB(a.size(), 0.0);
      for (int step = 0; step < 100; ++step)
      {
        two.propagate(a.data(), scratchA.data(), f.data(), edges, 1e-12);
        four.propagate(b.data(), scratchB.data(), f.data(), edges, 1e-12);
        a.swap(scratchA);
        b.swap(scratchB);
      }
      EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(double)))
          << dim << (edges == SpectralTransform::ABSORBING ? " absorbing" : " no flux");
      EXPECT_GT(*std::max_element(a.begin(), a.end()), 0.0) << dim;
    }
}

// A copy shares the plans and computes exactly what its source does, on
// work arrays of its own, also after the source is gone.
TEST(SpectralTransform, ACopyComputesWhatItsSourceDoes)
{
  const Pos2D dim(12, 10);
  const std::vector<double> src = layer(dim, 2, 0.0);
  const std::vector<double> f = factors(dim);
  std::vector<double> expected(src.size(), 0.0);
  std::vector<double> fromCopy(src.size(), 0.0);
  SpectralTransform* original = new SpectralTransform(dim, FFTW_ESTIMATE, 2);
  original->propagate(src.data(), expected.data(), f.data(), SpectralTransform::ABSORBING, 1e-12);
  const SpectralTransform copy(*original);
  delete original;
  SpectralTransform(copy).propagate(src.data(), fromCopy.data(), f.data(), SpectralTransform::ABSORBING, 1e-12);
  EXPECT_EQ(expected, fromCopy);
  EXPECT_EQ(2, copy.lanes());
}

TEST(SpectralTransform, LanesOtherThanTwoOrTheWidestAreRefused)
{
  EXPECT_EQ(2, SpectralTransform(Pos2D(3, 3), FFTW_ESTIMATE, 2).lanes());
  for (int lanes : {0, 1, 3, 8})
    EXPECT_EQ("SpectralTransform::SpectralTransform, " + std::to_string(lanes) +
                  " lanes are not available on this processor",
              errorOf([lanes] { SpectralTransform transform(Pos2D(3, 3), FFTW_ESTIMATE, lanes); }));
}
}  // namespace
