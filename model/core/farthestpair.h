#ifndef YB_MODEL_CORE_FARTHESTPAIR_H
#define YB_MODEL_CORE_FARTHESTPAIR_H

#include "model/core/pos2d.h"

#include <vector>

// The largest squared distance between two of a set of grid positions.
namespace farthestpair
{
// dx^2 + dy^2 of the farthest pair of points (0 for fewer than two), found
// over the vertices of their convex hull: the farthest pair of a plane set
// is always a pair of hull vertices, so the result is that of comparing all
// pairs, in O(n log n + h^2) for h hull vertices instead of O(n^2). points
// is sorted in place; hull is scratch storage, reused between calls.
long long squaredDiameter(std::vector<Pos2D>& points, std::vector<Pos2D>& hull);

// The same by comparing every pair once: the reference the hull is checked
// against.
long long squaredDiameterOfAllPairs(const std::vector<Pos2D>& points);
}  // namespace farthestpair

#endif
