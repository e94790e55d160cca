/*
 * Periodic wrapping for grid indices and coordinates.
 */
#include "vis/common/vectorgradientdataset.h"

int wrapIndex(int i, int n)
{
  // The remainder keeps the sign of i: with n = 5, -1 stays -1 and then becomes 4.
  const int r = i % n;
  return r < 0 ? r + n : r;
}

float wrapCoordinate(float t, int n)
{
  while (t < 0)
    t += n;
  // Rounding can lift a tiny negative t to exactly n above; this brings it back to 0.
  while (t >= n)
    t -= n;
  return t;
}
