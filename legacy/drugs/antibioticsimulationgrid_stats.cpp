// The legacy edition's drug records count no resistant bacteria and no
// efflux pumps, and divide by the lymph-node volume without a guard.
#include "model/drugs/antibioticsimulationgrid.h"

void AntibioticSimulationGrid::resetStepCounters() {}

void AntibioticSimulationGrid::putCounterValues(std::array<double, STAT_COLUMN_COUNT>&) const {}

double AntibioticSimulationGrid::lymphNodeConcentration() const
{
  return _zereCompConcentration / _ddts_volDistZere;
}
