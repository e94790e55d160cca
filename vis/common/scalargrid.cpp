/*
 * Lays the cells out row by row with value 0 and dumps their values in the same order.
 */
#include "vis/common/scalargrid.h"

#include <cfloat>

ScalarGrid::ScalarGrid(unsigned long n) : Grid(n), _min(FLT_MAX), _max(FLT_MIN), _cells(n * n)
{
  // In a grid of side 10, row 1 and column 2 give index 12, x = 2 and y = 1.
  for (unsigned long r = 0; r < n; ++r)
    for (unsigned long c = 0; c < n; ++c)
      _cells[r * n + c] = Cell{static_cast<float>(c), static_cast<float>(r), 0.0f};
}

void ScalarGrid::serialize(std::ostream& out) const
{
  out << _n << ';' << _n << std::endl;
  for (unsigned long r = 0; r < _n; ++r)
    writeDumpRow(out, _n, [&](unsigned long c) { return _cells[r * _n + c].value; });
  out << std::endl;
}
