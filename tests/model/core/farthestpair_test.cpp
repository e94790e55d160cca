#include "model/core/farthestpair.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
long long overHull(std::vector<Pos2D> points)
{
  std::vector<Pos2D> hull;
  return farthestpair::squaredDiameter(points, hull);
}
}  // namespace

TEST(FarthestPairTest, SmallAndDegenerateSets)
{
  struct Case
  {
    const char* what;
    std::vector<Pos2D> points;
    long long d;
  };
  const std::vector<Case> cases = {
      {"none", {}, 0},
      {"one", {Pos2D(4, 7)}, 0},
      {"two", {Pos2D(0, 0), Pos2D(3, 4)}, 25},
      {"the same point twice", {Pos2D(2, 2), Pos2D(2, 2)}, 0},
      {"on one line, ends inside the list", {Pos2D(1, 1), Pos2D(0, 0), Pos2D(5, 5), Pos2D(2, 2)}, 50},
      {"a column", {Pos2D(3, 9), Pos2D(3, 0), Pos2D(3, 4)}, 81},
      {"a square with its centre", {Pos2D(0, 0), Pos2D(0, 2), Pos2D(2, 0), Pos2D(2, 2), Pos2D(1, 1)}, 8},
      {"far apart on a large grid", {Pos2D(0, 0), Pos2D(40000, 30000), Pos2D(1, 2)}, 2500000000LL},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(farthestpair::squaredDiameterOfAllPairs(c.points), c.d);
    EXPECT_EQ(overHull(c.points), c.d);
  }
}

// Random sets on small grids are full of collinear hull edges and repeated
// points: the hull must find what comparing every pair finds.
TEST(FarthestPairTest, TheHullGivesWhatAllPairsGive)
{
  unsigned long long state = 7;
  const auto next = [&state](int n)
  {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<unsigned long long>(n));
  };
  for (int set = 0; set < 300; ++set)
  {
    const int side = 2 + set % 12;
    std::vector<Pos2D> points(static_cast<std::size_t>(next(40)));
    for (Pos2D& p : points)
      p = Pos2D(next(side), next(side));
    ASSERT_EQ(overHull(points), farthestpair::squaredDiameterOfAllPairs(points)) << "set " << set;
  }
}
