#include "vis/scalargrid.h"

#include "vis/displaycopy.h"
#include "model/engine/ybsimulation.h"
#include "vis/scalardataset.h"

#include <cfloat>

ScalarGrid::ScalarGrid(unsigned long n) : Grid(n), _min(FLT_MAX), _max(FLT_MIN), _cells(n * n)
{
  for (unsigned long r = 0; r < n; ++r)
    for (unsigned long c = 0; c < n; ++c)
      _cells[r * n + c] = Cell{static_cast<float>(c), static_cast<float>(r), 0.0f};
}

void ScalarGrid::evaluate(const DisplayCopy* simulation, ScalarDataset* dataset, int)
{
  _min = FLT_MAX;
  _max = FLT_MIN;
  const Pos2D& dim = simulation->getDisplaySimulation().getCurrentGrid().getRange();
  Pos2D p;
  for (p.x = 0; p.x < dim.x; ++p.x)
    for (p.y = 0; p.y < dim.y; ++p.y)
    {
      const float value = dataset->getScalar(simulation, p);
      _cells[static_cast<std::size_t>(p.x) * dim.y + p.y].value = value;
      if (value > _max)
        _max = value;
      if (value < _min)
        _min = value;
    }
}

void ScalarGrid::serialize(std::ostream& out) const
{
  out << _n << ';' << _n << std::endl;
  for (unsigned long r = 0; r < _n; ++r)
    writeDumpRow(out, _n, [&](unsigned long c) { return _cells[r * _n + c].value; });
  out << std::endl;
}
