#include "model/grid/ybsimulationgrid.h"
#include "model/mtb/mtbgroup.h"

#include <cstddef>
#include <vector>

// A legacy state keeps no group locations: every compartment's group takes
// the one a new grid gives it, non-replicating where caseated. Both grids
// share the groups.
void YbSimulationGrid::completeOwnLoad()
{
  YbGrid& grid = *_currentGrid;
  const Pos2D dim = grid.getRange();
  std::vector<MtbGroup*>& groups = grid.getExtMtbList();
  for (std::size_t i = 0; i < groups.size(); ++i)
  {
    const Pos2D p(static_cast<int>(i / dim.y), static_cast<int>(i % dim.y));
    groups[i]->setLocation(grid.isCaseated(p) ? MTB_EXTRACELLULAR_NONREP : MTB_EXTRACELLULAR);
  }
}
