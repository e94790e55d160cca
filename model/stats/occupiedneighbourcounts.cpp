/*
 * Sums each block from a bordered copy of the occupancy, so the summing loop needs no wrap-around
 * arithmetic. Occupancy is read first, the border is copied from it, and the sums come last; each
 * stage relies on the one before.
 */
#include "model/stats/occupiedneighbourcounts.h"

#include "model/stats/extentview.h"

void OccupiedNeighbourCounts::recount(const ExtentView& view)
{
  _dim = view.getRange();
  const int nx = _dim.x, ny = _dim.y;
  // One extra at each end for the border: a 3 x 4 grid is stored as 5 x 6, with compartment (0, 0)
  // at index 7.
  const std::size_t stride = static_cast<std::size_t>(ny) + 2;
  _occupied.assign((static_cast<std::size_t>(nx) + 2) * stride, 0);
  _counts.resize(static_cast<std::size_t>(nx) * ny);
  // Also keeps the modulo below from dividing by zero.
  if (nx <= 0 || ny <= 0)
    return;
  const auto cell = [&](int bx, int by) -> unsigned char&
  { return _occupied[static_cast<std::size_t>(bx + 1) * stride + static_cast<std::size_t>(by + 1)]; };
  for (int x = 0; x < nx; ++x)
    for (int y = 0; y < ny; ++y)
      cell(x, y) = view.isOccupied(Pos2D(x, y));
  // Rows and columns -1 and n hold the wrapped compartments n - 1 and 0.
  for (int bx = -1; bx <= nx; ++bx)
    for (int by = -1; by <= ny; ++by)
      if (bx < 0 || bx >= nx || by < 0 || by >= ny)
        cell(bx, by) = cell((bx + nx) % nx, (by + ny) % ny);
  for (int x = 0; x < nx; ++x)
    for (int y = 0; y < ny; ++y)
    {
      const unsigned char* c = &_occupied[static_cast<std::size_t>(x + 1) * stride + static_cast<std::size_t>(y + 1)];
      int n = 0;
      for (const unsigned char* row : {c - stride, c, c + stride})
        n += row[-1] + row[0] + row[1];
      // At most 9, so it fits in a byte.
      _counts[static_cast<std::size_t>(x) * ny + y] = static_cast<unsigned char>(n);
    }
}
