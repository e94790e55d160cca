// The one member of the scalar grid that reads the edition's display copy;
// the rest of the grid is compiled once in vis/common/.
#include "vis/common/scalargrid.h"

#include "vis/displaycopy.h"
#include "model/engine/ybsimulation.h"
#include "vis/scalardataset.h"

#include <cfloat>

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
