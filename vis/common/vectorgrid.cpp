/*
 * Dumps vx and then vy as row-by-row blocks under one shared size line, an empty line closing each
 * block.
 */
#include "vis/common/vectorgrid.h"

void VectorGrid::serialize(std::ostream& out) const
{
  out << _n << ';' << _n << std::endl;
  for (unsigned long r = 0; r < _n; ++r)
    writeDumpRow(out, _n, [&](unsigned long c) { return _items[r * _n + c].vx; });
  out << std::endl;
  for (unsigned long r = 0; r < _n; ++r)
    writeDumpRow(out, _n, [&](unsigned long c) { return _items[r * _n + c].vy; });
  out << std::endl;
}
