// The simulator's own phases of the agent time step: the TGF-beta switches
// and activation, the drugs' partition by their own equations, the drug
// uptake while the drugs are dosed, the granuloma's three extents.

#include "model/engine/ybsimulation.h"
#include "model/engine/simulationextentview.h"

#include "model/agent/mac.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/params/zereparam.h"
#include "model/stats/granulomaextent.h"

#include <algorithm>

void YbSimulation::setTgfbStepSwitches(StepSwitches& sw) const
{
  sw.tgfbrDynamics = _switches.tgfbrDynamics;
  sw.tgfbDepletion = isDue(_switches.tgfbDepletionTimeStep);
}

bool YbSimulation::drugUptakeDue(const StepSwitches& sw) const
{
  return sw.drugsActive;
}

void YbSimulation::partitionAntibiotics()
{
  // The drug records are shared by every grid of the model: the partition
  // writes into them through the current grid itself, no copy needed.
  YbGrid& grid = getCurrentGrid();
  const std::vector<AntibioticSimulationGrid*>& drugs = grid.getAntibioticSimulationGridList();
  for (unsigned k = 0; k < drugs.size(); ++k)
    drugs[k]->partitionAntibiotic(grid, k, _switches.numMolecularPerDiffusion, _switches.odeSolver);
}

void YbSimulation::activateTGFB(bool tnfrDynamics)
{
  if (_switches.tgfbrDynamics == TGFB_NONE)
    return;
  YbGrid& grid = getCurrentGrid();
  const double f = _PARAM(Core_Mac_tgfbActivationFraction);
  for (Mac* mac : _agents.macs)
  {
    const double surf = mac->getSurfTNFR1();
    // No receptors means no occupancy; a fraction above 1 would make
    // inactive TGF-beta negative.
    double occupancy = surf > 0 ? mac->getSignalingBoundTNFR1(grid, tnfrDynamics) / surf : 0.0;
    occupancy = std::min(1.0, std::max(0.0, occupancy));
    const double fraction = std::min(1.0, std::max(0.0, (1.0 - f) * occupancy + f));
    const Pos2D& p = mac->getPosition();
    const double amount = fraction * grid.getTGFBInactive(p);
    grid.incTGFBInactive(p, -amount);
    grid.incTGFBActive(p, amount);
  }
}

void YbSimulation::measureGranuloma()
{
  const SimulationExtentView extentView(*this);
  for (GranulomaExtent* extent : _stats.getGranulomaExtent())
    extent->defineCompartmentCount(extentView);
}

void YbSimulation::keepStepRecord() {}

void YbSimulation::storeCellDensities()
{
  YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  Pos2D p;
  for (p.x = 0; p.x < dim.x; ++p.x)
    for (p.y = 0; p.y < dim.y; ++p.y)
      grid.setNCells(p, grid.getCellDensity(p));
}
