// The members of the vector grid that build or run its gradient dataset and
// read the edition's display copy; its dump is compiled once in vis/common/.
#include "vis/common/vectorgrid.h"

VectorGrid::VectorGrid(unsigned long n) : Grid(n), _items(n * n), _scalarGrid(n), _gradient(&_scalarGrid)
{
  for (unsigned long r = 0; r < n; ++r)
    for (unsigned long c = 0; c < n; ++c)
      _items[r * n + c] = Item{static_cast<float>(c), static_cast<float>(r), 0.0f, 0.0f};
}

void VectorGrid::evaluate(const DisplayCopy* simulation, ScalarDataset* dataset, int quality)
{
  _scalarGrid.evaluate(simulation, dataset, quality);
  const int n = static_cast<int>(_n);
  for (Item& item : _items)
  {
    const int c = static_cast<int>(item.x);
    const int r = static_cast<int>(item.y);
    const float left = _scalarGrid.value(r, wrapIndex(c - 1, n));
    const float right = _scalarGrid.value(r, wrapIndex(c + 1, n));
    const float down = _scalarGrid.value(wrapIndex(r - 1, n), c);
    const float up = _scalarGrid.value(wrapIndex(r + 1, n), c);
    item.vx = (right - left) * 0.5f;
    item.vy = (up - down) * 0.5f;
  }
}
