#include "model/diffusion/celldensitydiffusion.h"
#include "model/diffusion/ybdiffusionadeswap.h"
#include "model/diffusion/ybdiffusionftcsswap.h"
#include "model/params/zereparam.h"
#include "tests/legacy/diffusion/densityreference.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// The kernels a solver keeps (the fixture below takes their name).
using Kernels = ::CellDensityKernels;

namespace
{
constexpr double D = 1e-07;
constexpr double DMIN = 2e-08;
constexpr double DT = 6.0;

class CellDensityKernels : public ModelTest
{
protected:
  CellDensityKernels()
  {
    ZereParam::getInstance()->Core_timestepDiffusion = DT;
    lower(true);
  }
  static void lower(bool on) { ZereParam::getInstance()->_lowerDiffGran = on; }

  // A bordered layer of a dim grid with uneven values (the border 0).
  static std::vector<double> field(const Pos2D& dim)
  {
    std::vector<double> u(static_cast<std::size_t>((dim.x + 2) * (dim.y + 2)), 0.0);
    for (int x = 0; x < dim.x; ++x)
      for (int y = 0; y < dim.y; ++y)
        u[at(dim, x, y)] = 10.0 + ((x * 37 + y * 11) % 23) + 0.125 * ((x * y) % 7);
    return u;
  }
  static std::size_t at(const Pos2D& dim, int x, int y)
  {
    return static_cast<std::size_t>((x + 1) * (dim.y + 2) + y + 1);
  }
  // Densities k / 9 in a patch, 0 elsewhere.
  static std::vector<double> patchDensities(const Pos2D& dim)
  {
    std::vector<double> rho(static_cast<std::size_t>(dim.x * dim.y), 0.0);
    for (int x = 0; x < dim.x; ++x)
      for (int y = 0; y < dim.y; ++y)
        if (x > 2 && y > 3)
          rho[static_cast<std::size_t>(x * dim.y + y)] = ((x + 2 * y) % 10) / 9.0;
    return rho;
  }
};

// The densities a grid may hold: the shares of an occupied Moore block, and
// values a loaded state may bring (0.2, NaN).
const double NAN_ = std::numeric_limits<double>::quiet_NaN();
const double DENSITIES[] = {0.0, 1.0 / 9.0, 0.2, 2.0 / 9.0, 1.0, NAN_};

// Densities over a grid, by compartment.
typedef std::function<double(const Pos2D& dim, int x, int y)> DensityPattern;

const struct
{
  const char* name;
  DensityPattern rho;
} PATTERNS[] = {
    {"mixed", [](const Pos2D&, int x, int y) { return DENSITIES[(x * 3 + y * 5 + x * y) % 6]; }},
    // Rows without cells beside rows with some.
    {"patch",
     [](const Pos2D& d, int x, int y) { return x >= d.x / 3 && y >= d.y / 2 ? DENSITIES[(x + 2 * y) % 6] : 0.0; }},
    // Cells in the middle of some rows, none before or after them.
    {"island", [](const Pos2D& d, int x, int y)
     { return x >= d.x / 3 && x <= 2 * d.x / 3 && y >= d.y / 3 && y <= 2 * d.y / 3 ? DENSITIES[(x + y) % 6] : 0.0; }},
    {"empty", [](const Pos2D&, int, int) { return 0.0; }},
    {"crowded", [](const Pos2D&, int, int) { return 1.0; }},
    {"last compartment", [](const Pos2D& d, int x, int y) { return x == d.x - 1 && y == d.y - 1 ? 1.0 / 9.0 : 0.0; }},
    // Every compartment a class of its own.
    {"0.2 everywhere", [](const Pos2D&, int, int) { return 0.2; }},
};

// Grids narrower than a wavefront needs, one or a few rows, rows left over
// after the wavefront blocks.
const Pos2D SHAPES[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 9}, {9, 10}, {10, 12}, {13, 17}, {25, 11}, {40, 33}};

const struct
{
  double D;
  double Dmin;
} DIFFUSIVITIES[] = {{D, DMIN},
                     {D, D},
                     {1.11e-07, 9e-07},
                     // D - Dmin not finite: D' is NaN at a density of 0 too.
                     {D, -std::numeric_limits<double>::infinity()}};

std::vector<double> densities(const Pos2D& dim, const DensityPattern& pattern)
{
  std::vector<double> rho(static_cast<std::size_t>(dim.x * dim.y));
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
      rho[static_cast<std::size_t>(x * dim.y + y)] = pattern(dim, x, y);
  return rho;
}

// A bordered layer with uneven values, some 0 and some below the cut-off.
std::vector<double> unevenField(const Pos2D& dim)
{
  std::vector<double> u(static_cast<std::size_t>((dim.x + 2) * (dim.y + 2)), 0.0);
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
    {
      const int r = (x * 7 + y * 3 + 5) % 11;
      u[static_cast<std::size_t>((x + 1) * (dim.y + 2) + y + 1)] =
          r == 0   ? 0.0
          : r == 1 ? 1e-13
                   : 10.0 + ((x * 37 + y * 11) % 23) + 0.125 * ((x * y) % 7);
    }
  return u;
}

// The three density passes of one case, each into a layer of its own
// (written over -1, border 0).
struct Passes
{
  std::vector<double> ftcs, up, down;
  explicit Passes(std::size_t n) : ftcs(n, -1.0), up(n, -1.0), down(n, -1.0) {}
};

// Every pass, through the functions, through kernels kept from case to case
// and through the straightforward form, gives the same bits, over shapes,
// densities, diffusivities (a minimum equal to D, one above it, one that
// makes D - Dmin infinite) and lowering on and off.
TEST_F(CellDensityKernels, EveryValueIsTheStraightforwardFormsBitForBit)
{
  const double k = 1e-3, cutOff = 1e-12;
  Kernels kept;
  int moved = 0;
  for (const Pos2D& dim : SHAPES)
    for (const auto& pattern : PATTERNS)
      for (const auto& d : DIFFUSIVITIES)
        for (const bool on : {true, false})
        {
          SCOPED_TRACE(testing::Message() << dim << " " << pattern.name << " D " << d.D << " Dmin " << d.Dmin
                                          << (on ? " lowered" : " not lowered"));
          lower(on);
          const std::vector<double> u = unevenField(dim);
          const std::vector<double> rho = densities(dim, pattern.rho);
          const std::size_t n = u.size();
          Passes expected(n), functions(n), kernels(n), plain(n);
          using namespace densityreference;
          ftcs(u.data(), expected.ftcs.data(), dim, k, cutOff, rho.data(), d.Dmin, d.D, DT, on);
          sweep(u.data(), expected.up.data(), dim, cutOff, rho.data(), d.Dmin, d.D, DT, on, true);
          sweep(u.data(), expected.down.data(), dim, cutOff, rho.data(), d.Dmin, d.D, DT, on, false);

          diffuse_cellDensity(u.data(), functions.ftcs.data(), dim, k, cutOff, rho.data(), d.Dmin, d.D);
          diffuse_u_nofluxbc(u.data(), functions.up.data(), dim, cutOff, rho.data(), d.Dmin, d.D);
          diffuse_v_nofluxbc(u.data(), functions.down.data(), dim, cutOff, rho.data(), d.Dmin, d.D);

          kept.setDensities(rho.data(), dim, on);
          kept.diffuse(u.data(), kernels.ftcs.data(), k, cutOff, d.Dmin, d.D);
          kept.diffuse_u_nofluxbc(u.data(), kernels.up.data(), cutOff, d.Dmin, d.D);
          kept.diffuse_v_nofluxbc(u.data(), kernels.down.data(), cutOff, d.Dmin, d.D);

          for (const auto& got : {std::make_pair("functions", &functions), std::make_pair("kept kernels", &kernels)})
          {
            EXPECT_TRUE(sameBits(expected.ftcs, got.second->ftcs)) << got.first << ", FTCS";
            EXPECT_TRUE(sameBits(expected.up, got.second->up)) << got.first << ", upward sweep";
            EXPECT_TRUE(sameBits(expected.down, got.second->down)) << got.first << ", downward sweep";
          }

          // The cases where the density moves the values at all.
          YbDiffusionFTCS_Swap::diffuse(u.data(), plain.ftcs.data(), dim, d.D, k, cutOff);
          YbDiffusionADE_Swap::diffuse_u_nofluxbc(u.data(), plain.up.data(), dim, d.D, cutOff);
          moved += !sameBits(plain.ftcs, expected.ftcs) || !sameBits(plain.up, expected.up);
        }
  EXPECT_GT(moved, 50);
}

// The downward sweep tells each bordered row once, last row first, and only
// once the sweep has left it for good: the averaging that follows may then
// change it.
TEST_F(CellDensityKernels, TheDownwardSweepTellsEachRowOnceWhenItIsFinal)
{
  for (const Pos2D& dim : SHAPES)
    for (const auto& pattern : {PATTERNS[0], PATTERNS[3]})  // mixed, empty
    {
      SCOPED_TRACE(testing::Message() << dim << " " << pattern.name);
      const std::vector<double> u = unevenField(dim);
      const std::vector<double> rho = densities(dim, pattern.rho);
      std::vector<double> dst(u.size(), 0.0), final(u.size(), 0.0);
      Kernels kernels;
      kernels.setDensities(rho.data(), dim, true);
      kernels.diffuse_v_nofluxbc(u.data(), final.data(), 1e-12, DMIN, D);
      struct Told
      {
        std::vector<double>* dst;
        std::vector<std::pair<int, std::vector<double>>> rows;  // each row told and its values then
        int w;
      } told{&dst, {}, dim.y + 2};
      kernels.diffuse_v_nofluxbc(
          u.data(), dst.data(), 1e-12, DMIN, D,
          [](void* context, int xFrom, int xTo)
          {
        Told& t = *static_cast<Told*>(context);
        for (int x = xTo; x >= xFrom; --x)
          t.rows.emplace_back(x, std::vector<double>(t.dst->begin() + x * t.w, t.dst->begin() + (x + 1) * t.w));
        // The averaging scales the row; the sweep must not read it again.
        for (int x = xFrom; x <= xTo; ++x)
          for (int y = 1; y < t.w - 1; ++y)
            (*t.dst)[static_cast<std::size_t>(x * t.w + y)] *= 0.5;
          },
          &told);
      ASSERT_EQ(static_cast<std::size_t>(dim.x), told.rows.size());
      for (int i = 0; i < dim.x; ++i)
      {
        const int x = dim.x - i;
        EXPECT_EQ(x, told.rows[static_cast<std::size_t>(i)].first);
        const std::vector<double> row(final.begin() + x * told.w, final.begin() + (x + 1) * told.w);
        EXPECT_TRUE(densityreference::sameBits(row, told.rows[static_cast<std::size_t>(i)].second)) << "row " << x;
      }
    }
}

// One unit spike in the middle of a 3 x 3 grid whose every compartment has
// the density rho: each neighbour receives exactly D' dt / dx^2.
double neighbourShare(double rho, double d, double dmin)
{
  const Pos2D dim(3, 3);
  std::vector<double> u(25, 0.0), next(25, 0.0);
  u[12] = 1.0;
  const std::vector<double> density(9, rho);
  diffuse_cellDensity(u.data(), next.data(), dim, 0.0, 0.0, density.data(), dmin, d);
  return next[7] / (DT / 4e-06);
}

TEST_F(CellDensityKernels, EffectiveDiffusivityFollowsTheDensityUpTo0_2ThenTakesTheMinimum)
{
  const struct
  {
    double rho;
    double expected;
  } cases[] = {
      {0.0, D}, {1.0 / 9.0, D - (D - DMIN) / 18.0}, {0.2, D - 0.1 * (D - DMIN)}, {2.0 / 9.0, DMIN}, {1.0, DMIN},
  };
  for (const auto& c : cases)
  {
    EXPECT_DOUBLE_EQ(c.expected, effectiveDiffusivity(D, DMIN, c.rho, true)) << c.rho;
    EXPECT_DOUBLE_EQ(c.expected, neighbourShare(c.rho, D, DMIN)) << "FTCS kernel, rho " << c.rho;
    EXPECT_EQ(D, effectiveDiffusivity(D, DMIN, c.rho, false)) << c.rho;
    // A minimum equal to the diffusivity: the density has no effect.
    EXPECT_EQ(D, effectiveDiffusivity(D, D, c.rho, true)) << c.rho;
  }
  // The step at 0.2 is not continuous.
  EXPECT_GT(effectiveDiffusivity(D, DMIN, 0.2, true), effectiveDiffusivity(D, DMIN, std::nextafter(0.2, 1.0), true));
}

// With lowerDiffGran clear, or no cells anywhere, the density kernels are the
// plain ones bit for bit; with crowded cells they differ.
TEST_F(CellDensityKernels, EqualThePlainKernelsWithoutLoweringOrWithoutCells)
{
  const Pos2D dim(9, 13);
  const std::vector<double> u = field(dim);
  const std::vector<double> crowded = patchDensities(dim);
  const std::vector<double> empty(crowded.size(), 0.0);
  const std::size_t n = u.size();
  const double k = 1e-3;

  std::vector<double> plainF(n, 0.0), plainU(n, 0.0), plainV(n, 0.0);
  YbDiffusionFTCS_Swap::diffuse(u.data(), plainF.data(), dim, D, k, 1e-12);
  YbDiffusionADE_Swap::diffuse_u_nofluxbc(u.data(), plainU.data(), dim, D, 1e-12);
  YbDiffusionADE_Swap::diffuse_v_nofluxbc(u.data(), plainV.data(), dim, D, 1e-12);

  const struct
  {
    bool lowered;
    const std::vector<double>* density;
    bool same;
  } cases[] = {{false, &crowded, true}, {true, &empty, true}, {true, &crowded, false}};
  for (const auto& c : cases)
  {
    lower(c.lowered);
    std::vector<double> f(n, 0.0), su(n, 0.0), sv(n, 0.0);
    diffuse_cellDensity(u.data(), f.data(), dim, k, 1e-12, c.density->data(), DMIN, D);
    diffuse_u_nofluxbc(u.data(), su.data(), dim, 1e-12, c.density->data(), DMIN, D);
    diffuse_v_nofluxbc(u.data(), sv.data(), dim, 1e-12, c.density->data(), DMIN, D);
    EXPECT_EQ(c.same, f == plainF) << "FTCS, lowered " << c.lowered;
    EXPECT_EQ(c.same, su == plainU) << "ADE up, lowered " << c.lowered;
    EXPECT_EQ(c.same, sv == plainV) << "ADE down, lowered " << c.lowered;
  }
}

// Where every compartment is crowded the sweeps are the plain sweeps at the
// minimum; a compartment uses its own D' for all its exchanges.
TEST_F(CellDensityKernels, CrowdedEverywhereSweepsAtTheMinimum)
{
  const Pos2D dim(7, 6);
  const std::vector<double> u = field(dim);
  const std::vector<double> full(static_cast<std::size_t>(dim.x * dim.y), 1.0);
  const std::size_t n = u.size();
  const double dPrime = effectiveDiffusivity(D, DMIN, 1.0, true);
  std::vector<double> plainU(n, 0.0), plainV(n, 0.0), plainF(n, 0.0), su(n, 0.0), sv(n, 0.0), f(n, 0.0);
  YbDiffusionADE_Swap::diffuse_u_nofluxbc(u.data(), plainU.data(), dim, dPrime, 1e-12);
  YbDiffusionADE_Swap::diffuse_v_nofluxbc(u.data(), plainV.data(), dim, dPrime, 1e-12);
  YbDiffusionFTCS_Swap::diffuse(u.data(), plainF.data(), dim, dPrime, 0.0, 1e-12);
  diffuse_u_nofluxbc(u.data(), su.data(), dim, 1e-12, full.data(), DMIN, D);
  diffuse_v_nofluxbc(u.data(), sv.data(), dim, 1e-12, full.data(), DMIN, D);
  diffuse_cellDensity(u.data(), f.data(), dim, 0.0, 1e-12, full.data(), DMIN, D);
  EXPECT_EQ(plainU, su);
  EXPECT_EQ(plainV, sv);
  EXPECT_EQ(plainF, f);
  EXPECT_NEAR(DMIN, dPrime, 1e-22);
}

// A minimum above the diffusivity (the table's drug defaults, 9e-07 over
// 1.11e-07) would raise D' where cells crowd, to D' dt / dx^2 = 1.35 at 6 s,
// and the explicit step would blow up: the kernels keep D instead.
TEST_F(CellDensityKernels, AMinimumAboveTheDiffusivityIsNeverUsed)
{
  const double d = 1.11e-07, dmin = 9e-07;
  const Pos2D dim(8, 8);
  const std::vector<double> u = field(dim);
  const std::vector<double> full(64, 1.0);
  const std::size_t n = u.size();
  std::vector<double> plain(n, 0.0), f(n, 0.0);
  YbDiffusionFTCS_Swap::diffuse(u.data(), plain.data(), dim, d, 0.0, 1e-12);
  diffuse_cellDensity(u.data(), f.data(), dim, 0.0, 1e-12, full.data(), dmin, d);
  EXPECT_EQ(plain, f);
  EXPECT_EQ(d, neighbourShare(1.0, d, dmin));
}

TEST_F(CellDensityKernels, AMinimumAboveTheDiffusivityIsReportedOncePerMolecule)
{
  MinDiffusivityWarnings warnings;
  testing::internal::CaptureStderr();
  EXPECT_EQ(DMIN, warnings.floor(D, DMIN, "Drugs.INH.minDiffusivity"));
  EXPECT_EQ(1.11e-07, warnings.floor(1.11e-07, 9e-07, "Drugs.", "INH", ".minDiffusivity"));
  EXPECT_EQ(1.11e-07, warnings.floor(1.11e-07, 9e-07, "Drugs.INH.minDiffusivity"));
  EXPECT_EQ(D, warnings.floor(D, 2 * D, "Fba.O2.minDiffusivityO2"));
  EXPECT_EQ(D, warnings.floor(D, 3 * D, "Fba.O2.minDiffusivityO2"));
  EXPECT_EQ("*** WARNING: Drugs.INH.minDiffusivity is above the diffusivity; the diffusivity is used\n"
            "*** WARNING: Fba.O2.minDiffusivityO2 is above the diffusivity; the diffusivity is used\n",
            testing::internal::GetCapturedStderr());
  // Another model reports again.
  MinDiffusivityWarnings other;
  testing::internal::CaptureStderr();
  other.floor(D, 2 * D, "Fba.O2.minDiffusivityO2");
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Fba.O2.minDiffusivityO2"));
}
}  // namespace
