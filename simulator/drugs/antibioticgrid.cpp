/*
 * Gives the epithelium-bound layer the size of the caseum-bound one, filled with zeros, so that
 * layer must be sized first.
 */
#include "model/drugs/antibioticgrid.h"

void AntibioticGrid::sizeOwnFields()
{
  _epithBnd_grid.assign(_casBnd_grid.size(), 0.0);
}
