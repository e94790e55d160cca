// The legacy edition's drug records count no resistant bacteria and no
// efflux pumps.
#include "model/drugs/antibioticsimulationgrid.h"

void AntibioticSimulationGrid::resetStepCounters() {}

void AntibioticSimulationGrid::putCounterValues(std::array<double, STAT_COLUMN_COUNT>&) const {}
