// The legacy edition's own phases of the agent time step: no TGF-beta, the
// drugs taken up from their own dosing start and set to their equilibrium,
// the granuloma measured by the bacteria's radius, and the step's record
// kept as the previous one.

#include "model/engine/ybsimulation.h"

#include "model/agent/caseumpartition.h"
#include "model/params/zereparam.h"

void YbSimulation::setTgfbStepSwitches(StepSwitches&) const {}

bool YbSimulation::drugUptakeDue(const StepSwitches&) const
{
  // The drugs are taken up and partitioned from their own dosing start,
  // whatever the delivery particles do.
  return _time >= _PARAM(Drugs_dosageStartTime);
}

void YbSimulation::partitionAntibiotics()
{
  // Each compartment's free, caseum-bound and macrophage pools are set to
  // their equilibrium; the drug records are shared by every grid of the
  // model, so the current grid itself is written.
  YbGrid& grid = getCurrentGrid();
  if (!grid.getAntibioticSimulationGridList().empty())
    partitionAntibioticsSteadyState(grid);
}

void YbSimulation::activateTGFB(bool) {}

void YbSimulation::measureGranuloma()
{
  calculateMinMtbRadius();
}

void YbSimulation::keepStepRecord()
{
  _statsPrevious = _stats;
}

void YbSimulation::storeCellDensities()
{
  // The legacy diffusion slows where cells crowd, and every other sub-step
  // reads the grid that is the next one now: both grids hold the densities.
  YbGrid& grid = getCurrentGrid();
  YbGrid& next = getNextGrid();
  const Pos2D dim = grid.getRange();
  Pos2D p;
  for (p.x = 0; p.x < dim.x; ++p.x)
    for (p.y = 0; p.y < dim.y; ++p.y)
    {
      const double density = grid.getCellDensity(p);
      grid.setNCells(p, density);
      next.setNCells(p, density);
    }
}
