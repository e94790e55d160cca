// The legacy edition's drug kinds are all shared ones.
#include "gui/scalardrugdatasets.h"

double ScalarDrugs::ownKindConcentration(const AntibioticGrid&, Kind, const Pos2D&)
{
  return 0.0;
}
