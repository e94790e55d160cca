#include "tests/model/diffusion/diffusiontestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace difftest;

namespace
{
class FTCSKernel : public DiffusionTest
{
protected:
  // A 3 x 3 grid in its bordered 5 x 5 layout.
  static std::size_t at(int x, int y) { return static_cast<std::size_t>(x + 1) * 5 + (y + 1); }
  std::vector<double> pass(const std::vector<double>& u, double D, double k)
  {
    std::vector<double> next(25, -7.0);
    YbDiffusionFTCS_Swap::diffuse(u.data(), next.data(), Pos2D(3, 3), D, k, 1e-12);
    return next;
  }
};

TEST_F(FTCSKernel, SpikeSpreadsAFractionFToEachNeighbour)
{
  ZereParam::getInstance()->Core_timestepDiffusion = 1.0;
  const double D = 4e-07;
  const double f = D * 1.0 / 4e-06;
  const struct
  {
    int x, y;
    double lost;  // what crosses the edge: f per missing neighbour
  } spikes[] = {{1, 1, 0.0}, {0, 0, 2.0}, {0, 1, 1.0}};
  for (const auto& s : spikes)
  {
    std::vector<double> u(25, 0.0);
    u[at(s.x, s.y)] = 1.0;
    const std::vector<double> next = pass(u, D, 0.0);
    double total = 0.0;
    for (int x = 0; x < 3; ++x)
    {
      for (int y = 0; y < 3; ++y)
      {
        const int manhattan = std::abs(x - s.x) + std::abs(y - s.y);
        const double expected = manhattan == 0 ? 1 - 4 * f : manhattan == 1 ? f : 0.0;
        EXPECT_EQ(expected, next[at(x, y)]) << "spike " << s.x << "," << s.y << " at " << x << "," << y;
        total += next[at(x, y)];
      }
    }
    EXPECT_NEAR(1.0 - s.lost * f, total, 1e-15);
    for (int c = 0; c < 5; ++c)  // the border is not written
      EXPECT_EQ(-7.0, next[c]);
  }
}

TEST_F(FTCSKernel, ResultsAtOrBelowTheCutOffBecomeZero)
{
  const double justAbove = std::nextafter(1e-12, 1.0);
  const struct
  {
    double in, out;
  } cases[] = {{1e-12, 0.0}, {justAbove, justAbove}, {-5.0, 0.0}, {0.0, 0.0}, {2.5, 2.5}};
  for (const auto& c : cases)
  {
    std::vector<double> u(25, 0.0);
    u[at(1, 2)] = c.in;
    EXPECT_EQ(c.out, pass(u, 0.0, 0.0)[at(1, 2)]) << c.in;
  }
}

TEST_F(DiffusionTest, FTCSDecaysTheShedReceptorAtOnePerSecond)
{
  std::unique_ptr<YbSimulationGrid> pair = makePair(Pos2D(4, 4));
  fill(pair->getCurrentGrid(), YbGrid::SHED_TNFR2, [](int x, int y) { return 1.0 + x + 0.5 * y; });
  const YbGrid before(pair->getCurrentGrid());
  YbDiffusionFTCS_Swap().diffuse(*pair, 0, false, false, false);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      EXPECT_EQ(get(before, YbGrid::SHED_TNFR2, Pos2D(x, y)) * std::exp(-1.0 * 6.0),
                get(pair->getCurrentGrid(), YbGrid::SHED_TNFR2, Pos2D(x, y)));
}

TEST_F(DiffusionTest, FTCSKeepsTheDerivedChemokinesCopiesInStep)
{
  std::unique_ptr<YbSimulationGrid> pair = makePair(Pos2D(3, 4));
  YbGrid& next = pair->getNextGrid();
  fill(pair->getCurrentGrid(), YbGrid::CCL2, [](int x, int y) { return 8.0 + x - y; });
  const std::size_t j = next.paddedIndex(Pos2D(1, 2));
  next.molecule(YbGrid::CCL5)[j] = 1.0;
  next.moleculeU(YbGrid::CCL5)[j] = 4.0;
  next.moleculeV(YbGrid::CCL5)[j] = -2.0;
  YbDiffusionFTCS_Swap().diffuse(*pair, 0, false, false, false);
  const YbGrid& now = pair->getCurrentGrid();
  EXPECT_EQ(0.5 * get(now, YbGrid::CCL2, Pos2D(1, 2)), now.molecule(YbGrid::CCL5)[j]);
  EXPECT_DOUBLE_EQ(3.0, now.moleculeU(YbGrid::CCL5)[j] - now.molecule(YbGrid::CCL5)[j]);
  EXPECT_DOUBLE_EQ(-3.0, now.moleculeV(YbGrid::CCL5)[j] - now.molecule(YbGrid::CCL5)[j]);
}
}  // namespace
