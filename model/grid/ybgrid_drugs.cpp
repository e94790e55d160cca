// The grid's operations on every drug record.
#include "model/grid/ybgrid.h"

#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"

// Calls every record in _antibioticSimulationGridList in list order, handing each the same solver
// or parameter tree, and can wrap the records for output.
void YbGrid::calculateAntibioticPmats(const PropagationFactorSource* solver)
{
  for (AntibioticSimulationGrid* record : _antibioticSimulationGridList)
    record->calculatePmat(solver);
}

void YbGrid::loadAntibioticParameters(const boost::property_tree::ptree& tree)
{
  for (AntibioticSimulationGrid* record : _antibioticSimulationGridList)
    record->loadParameters(tree);
}

// Appends one newly allocated wrapper per record without clearing the list first; the raw pointers
// pass to the caller.
void YbGrid::defineAntibioticConcentrationList(std::vector<AntibioticConcentration*>& list) const
{
  for (AntibioticSimulationGrid* record : _antibioticSimulationGridList)
    list.push_back(new AntibioticConcentration(record));
}
