// The simulator's drug bound to the epithelium.
#include "gui/scalardrugdatasets.h"

#include "model/drugs/antibioticgrid.h"

double ScalarDrugs::ownKindConcentration(const AntibioticGrid& grid, Kind kind, const Pos2D& p)
{
  return kind == EPITHELIUM_BOUND ? grid._epithBnd_grid[grid.plainIndex(p)] : 0.0;
}
