#include "model/diffusion/celldensitydiffusion.h"
#include "model/diffusion/ybdiffusionadeswap.h"
#include "model/diffusion/ybdiffusionftcsswap.h"
#include "model/params/zereparam.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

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
