/*
 * Checks the helpers that scan arrays of doubles for plus zero or for non-finite values, and those
 * that test the border or fill the inside of a bordered grid. The 4 by 3 grid has one extra
 * compartment on each side, so it is stored as 6 rows of 5 values, with (x, y) at x * WIDTH + y.
 */
#include "model/core/zerolayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <cstring>
#include <vector>

namespace
{
const Pos2D DIM(4, 3);
const std::size_t WIDTH = 5;
const std::size_t SIZE = 6 * WIDTH;

TEST(ZeroLayer, OnlyPlusZeroCountsAsZero)
{
  for (std::size_t n : {std::size_t(1), std::size_t(7), std::size_t(1030)})
  {
    std::vector<double> v(n, 0.0);
    EXPECT_TRUE(zerolayer::isZero(v.data(), n)) << n;
    for (double bad : {-0.0, 1e-300, 5.0})
    {
      // The odd value sits last, so a scan that stops short would miss it.
      v[n - 1] = bad;
      EXPECT_FALSE(zerolayer::isZero(v.data(), n)) << n << " " << bad;
      v[n - 1] = 0.0;
    }
  }
  EXPECT_TRUE(zerolayer::isPlusZero(0.0));
  EXPECT_FALSE(zerolayer::isPlusZero(-0.0));
}

TEST(ZeroLayer, BorderTestSeesEverySideAndNoCompartment)
{
  // Corners and the middle of each side, in bordered coordinates.
  const std::size_t border[] = {0, WIDTH - 1, 2, 2 * WIDTH, 3 * WIDTH - 1, 5 * WIDTH, SIZE - 1, 5 * WIDTH + 2};
  // Index 10, for example, is x = 2, y = 0, and index 14 is x = 2, y = 4.
  for (std::size_t i : border)
  {
    std::vector<double> v(SIZE, 0.0);
    v[i] = -0.0;
    EXPECT_FALSE(zerolayer::borderIsZero(v.data(), DIM)) << i;
  }
  std::vector<double> v(SIZE, 0.0);
  zerolayer::fillCompartments(v.data(), DIM, 3.0);
  EXPECT_TRUE(zerolayer::borderIsZero(v.data(), DIM));
}

TEST(ZeroLayer, FillSetsTheCompartmentsOnly)
{
  for (double value : {0.0, -0.0, 2.5})
  {
    std::vector<double> v(SIZE, 9.0);
    zerolayer::fillCompartments(v.data(), DIM, value);
    for (std::size_t x = 0; x < 6; ++x)
      for (std::size_t y = 0; y < WIDTH; ++y)
      {
        const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 3;
        const double expected = inside ? value : 9.0;
        // Comparing bytes tells -0.0 from 0.0, which == treats as equal.
        EXPECT_EQ(0, std::memcmp(&expected, &v[x * WIDTH + y], sizeof(double))) << x << "," << y;
      }
  }
}
}  // namespace

namespace
{
TEST(ZeroLayer, FiniteTestSeesEveryNonFiniteValue)
{
  const double inf = std::numeric_limits<double>::infinity();
  for (std::size_t n : {std::size_t(1), std::size_t(2), std::size_t(7)})
    for (std::size_t at = 0; at < n; ++at)
    {
      std::vector<double> v(n, 3.0);
      // Minus zero, a value near the largest double and the smallest subnormal are all finite and
      // must pass.
      for (double fine : {-0.0, 1.7e308, -4.9e-324})
      {
        v[at] = fine;
        EXPECT_TRUE(zerolayer::isFinite(v.data(), n)) << n << " " << at << " " << fine;
      }
      for (double bad : {inf, -inf, std::nan("")})
      {
        v[at] = bad;
        EXPECT_FALSE(zerolayer::isFinite(v.data(), n)) << n << " " << at << " " << bad;
      }
    }
}
}  // namespace
