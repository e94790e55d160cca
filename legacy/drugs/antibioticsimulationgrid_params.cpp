// The legacy edition's drug messages name the drug.
#include "model/drugs/antibioticsimulationgrid.h"

std::string AntibioticSimulationGrid::sectionInMessages(const std::string&) const
{
  return _name;
}
