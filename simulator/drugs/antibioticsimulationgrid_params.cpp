// The simulator's drug messages name the element's path.
#include "model/drugs/antibioticsimulationgrid.h"

std::string AntibioticSimulationGrid::sectionInMessages(const std::string& path) const
{
  return path;
}
