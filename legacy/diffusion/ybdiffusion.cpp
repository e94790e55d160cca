// The legacy edition has no TGF-beta and binds no drug to the epithelium; its
// caseum-bound drug decays in every sub-step.
#include "model/diffusion/ybdiffusion.h"

#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/params/zereparam.h"

#include <cstddef>
#include <utility>

void YbDiffusion::carryTGFBInactive(YbGrid&, YbGrid&) {}

void YbDiffusion::decayTGFBInactive(const YbGrid&, YbGrid&) {}

void YbDiffusion::decayEpitheliumBound(const AntibioticGrid&, AntibioticGrid&, std::size_t, double, double, double) {}

void YbDiffusion::carryEpitheliumBound(const AntibioticGrid&, AntibioticGrid&) {}

void YbDiffusion::restDrugs(YbGrid& current, double cutOff)
{
  const Pos2D& dim = current.getRange();
  const std::size_t n = static_cast<std::size_t>(dim.x) * static_cast<std::size_t>(dim.y);
  const double dt = _PARAM(Core_timestepDiffusion);
  for (AntibioticSimulationGrid* record : current.getAntibioticSimulationGridList())
  {
    AntibioticGrid& from = *record->getCurrentGrid();
    AntibioticGrid& to = *record->getNextGrid();
    decayValues(from._casBnd_grid.data(), to._casBnd_grid.data(), n, record->getDegRateConst(), dt, cutOff);
    std::swap(from._casBnd_grid, to._casBnd_grid);
  }
}
