// The simulator's parts of the extracellular bacteria's pass and of the
// drug grids' print: its statistics take the bacteria from the grid walk at
// the end of the step, and its drug records keep epithelium-bound layers.

#include "model/engine/ybsimulation.h"

#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"

#include <iostream>

void YbSimulation::addExtMtbStats(const YbGrid&, const Pos2D&) {}

void YbSimulation::printEpithelialBoundLayers(const AntibioticSimulationGrid& drug, const char* line)
{
  const Pos2D& dim = drug.getDim();
  std::cout << "Current Epith Bnd Grid" << line << std::endl;
  printDrugLayer(drug.getCurrentGrid()->_epithBnd_grid.data(), dim, false);
  std::cout << "Next Epith Bnd Grid" << line << std::endl;
  printDrugLayer(drug.getNextGrid()->_epithBnd_grid.data(), dim, false);
}
