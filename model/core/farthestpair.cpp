#include "model/core/farthestpair.h"

#include <algorithm>

namespace
{
long long squaredDistance(const Pos2D& a, const Pos2D& b)
{
  const long long dx = static_cast<long long>(a.x) - b.x;
  const long long dy = static_cast<long long>(a.y) - b.y;
  return dx * dx + dy * dy;
}

// > 0 when o, a, b turn counter-clockwise.
long long cross(const Pos2D& o, const Pos2D& a, const Pos2D& b)
{
  return (static_cast<long long>(a.x) - o.x) * (static_cast<long long>(b.y) - o.y) -
         (static_cast<long long>(a.y) - o.y) * (static_cast<long long>(b.x) - o.x);
}

// Andrew's monotone chain over points sorted by (x, y); collinear points on
// an edge are left out, they are never farther apart than its ends.
void convexHull(const std::vector<Pos2D>& sorted, std::vector<Pos2D>& hull)
{
  hull.clear();
  for (const Pos2D& p : sorted)
  {
    while (hull.size() >= 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0)
      hull.pop_back();
    hull.push_back(p);
  }
  const std::size_t lower = hull.size() + 1;
  for (std::size_t i = sorted.size() - 1; i-- > 0;)
  {
    while (hull.size() >= lower && cross(hull[hull.size() - 2], hull.back(), sorted[i]) <= 0)
      hull.pop_back();
    hull.push_back(sorted[i]);
  }
  hull.pop_back();  // the first point, reached again
}
}  // namespace

long long farthestpair::squaredDiameter(std::vector<Pos2D>& points, std::vector<Pos2D>& hull)
{
  if (points.size() < 2)
    return 0;
  std::sort(points.begin(), points.end(),
            [](const Pos2D& a, const Pos2D& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  convexHull(points, hull);
  // All points equal: the hull is one point.
  return squaredDiameterOfAllPairs(hull);
}

long long farthestpair::squaredDiameterOfAllPairs(const std::vector<Pos2D>& points)
{
  long long d = 0;
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j)
      d = std::max(d, squaredDistance(points[i], points[j]));
  return d;
}
