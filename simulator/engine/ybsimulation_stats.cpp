// The simulator's own statistics of the grid: its walk, which counts the
// granuloma by the area extent's densities and keeps the pre-fibrosis map,
// and the extents' recount of the first record.

#include "model/engine/ybsimulation.h"

#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"
#include "model/agent/mac.h"
#include "model/drugs/antibioticgrid.h"
#include "model/engine/gridstatsrules.h"
#include "model/engine/simulationextentview.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"
#include "model/stats/areacelldensityextent.h"
#include "model/stats/granulomaextent.h"

using gridstatsrules::isMonocyte;
using gridstatsrules::isTcell;

namespace
{
// The cast is unchecked, so the agent must be known to be a monocyte; the callers test isMonocyte
// first.
int monocyteType(const Agent& agent)
{
  return static_cast<const Mac&>(agent).getMonocyteType();
}

bool isFibroblast(const Agent& agent)
{
  return agent.getAgentType() == AgentType::Fibroblast;
}
}  // namespace

// Walks the compartments once and feeds the per-compartment statistics. Whether a compartment
// belongs to the granuloma is decided here once and handed on, so the granuloma, drug and oxygen
// figures share one answer.
void YbSimulation::updateGridStats()
{
  YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  const bool drugExposure = drugsActive();
  ExposurePass exposure;
  // Fills the two flags of exposure, which then hold for the whole walk.
  gridstatsrules::exposureWindow(_time, drugExposure, exposure.resetExposure, exposure.evaluateRisk);
  const bool etanercept = _switches.immunoMod && _PARAM(Mod_Etanercept_dosage) > 0;
  const bool infliximab = _switches.immunoMod && _PARAM(Mod_Infliximab_dosage) > 0;
  MtbStats& extraStats = _stats.getMtbStatsExtra();
  // The densities the extents' recount of this step took, when there was one.
  const AreaCellDensityExtent* area = _stats.getAreaCellDensityExtent();
  // Without an area extent the pointer stays null and each density is asked of the grid instead.
  const OccupiedNeighbourCounts* counts = area ? area->getCounts(SimulationExtentView(*this)) : nullptr;

  Pos2D p;
  for (p.x = 0; p.x < dim.x; ++p.x)
    for (p.y = 0; p.y < dim.y; ++p.y)
    {
      const bool caseated = grid.isCaseated(p);
      // Caseated compartments belong to the granuloma whatever their density, and the density is
      // not looked up for them. For the others a density equal to the threshold is enough.
      const bool inGranuloma =
          caseated || (counts ? counts->density(p) : grid.getCellDensity(p)) >= _areaThresholdCellDensity;
      MtbGroup* ext = grid.getExtMtb(p);
      const double nExt = ext->getCount(MtbStateDef::MTB_ACTIVE);

      gridStatsMolecules(grid, p);
      gridStatsExtMtb(grid, p, *ext, nExt, caseated);
      ext->updateMtbStats(_stats, extraStats);

      gridStatsPetHotAndArea(grid, p);
      gridStatsGranuloma(grid, p, inGranuloma);
      if (drugExposure)
        gridStatsDrugExposure(grid, p, inGranuloma, caseated, nExt, exposure);
      gridStatsOxygenAndAntiTnf(grid, p, inGranuloma, etanercept, infliximab);
    }
}

// Counts the agents of one compartment in two ways: by this step's granuloma, and by the stored
// pre-fibrosis map. While the map is still being written both passes see the same compartments.
// After it freezes, a compartment that has left the granuloma still counts in the second pass, and
// one that has joined it counts only in the first.
void YbSimulation::gridStatsGranuloma(YbGrid& grid, const Pos2D& p, bool inGranuloma)
{
  // The map freezes once fibroblasts have begun to divide.
  if (!_switches.fibroblastProliferationBegun)
    grid.setInGran(p, inGranuloma ? 1 : 0);
  const unsigned slots = grid.getMaxAgents();
  if (inGranuloma)
    for (unsigned k = 0; k < slots; ++k)
    {
      const Agent* a = grid.getAgent(p, static_cast<int>(k));
      if (!a)
        continue;
      if (isMonocyte(*a))
      {
        // Type 0 is a macrophage; other monocyte types count as dendritic cells.
        if (monocyteType(*a) == 0)
          _stats.incNrOfMacsInGran();
        else
          _stats.incNrOfDCellsInGran();
      }
      else if (isTcell(*a))
        _stats.incNrOfTcellsInGran();
      else if (isFibroblast(*a))
      {
        // Fibroblasts in a state other than these two are left out of the counts.
        if (a->getState() == Fibroblast::FIB_ACTIVE)
          _stats.incNrOfFibroblastsInGran();
        else if (a->getState() == Fibroblast::FIB_MYO)
          _stats.incNrOfMyoFibroblastsInGran();
      }
    }
  // Reads the stored map and not inGranuloma, because the two can differ once the map is frozen.
  if (grid.getInGran(p) == 0)
    return;
  for (unsigned k = 0; k < slots; ++k)
  {
    const Agent* a = grid.getAgent(p, static_cast<int>(k));
    if (!a)
      continue;
    // Dendritic cells and T cells have no pre-fibrosis count, so they are passed over here.
    if (isMonocyte(*a) && monocyteType(*a) == 0)
      _stats.incNrOfMacsInPreFibrosisGran();
    else if (isFibroblast(*a))
    {
      if (a->getState() == Fibroblast::FIB_ACTIVE)
        _stats.incNrOfFibroblastsInPreFibrosisGran();
      else if (a->getState() == Fibroblast::FIB_MYO)
        _stats.incNrOfMyoFibroblastsInPreFibrosisGran();
    }
  }
}

// The compartments counted as granuloma this step: the area extent's.
int YbSimulation::granulomaCompartmentCount() const
{
  // The statistics must hold an area extent. The number is the one its latest recount left, so
  // updateStats has to have run for this step.
  return _stats.getAreaCellDensityExtent()->getCompartmentCount();
}

// The order matters: the extents are recounted first because the grid walk takes its densities
// from the area extent, and the intracellular and total drug grids are brought up to date before
// the drug statistics are gathered.
void YbSimulation::updateStats()
{
  const SimulationExtentView extentView(*this);
  for (GranulomaExtent* extent : _stats.getGranulomaExtent())
    extent->defineCompartmentCount(extentView);
  updateIntracellularAndTotalGrids();
  updateGridStats();
  updateDrugConcentrationStats();
  updateOtherStats();
}

// Macrophages and dendritic cells share their states here, so a monocyte figure is the sum of both
// for the same state.
int gridstatsrules::monocyteCount(const Stats& stats, int state)
{
  return stats.getNrOfMacs(state) + stats.getNrOfDCells(state);
}

int gridstatsrules::monocyteTotal(const Stats& stats, int state)
{
  return stats.getTotalMac(state) + stats.getTotalDCell(state);
}

void gridstatsrules::addOwnMolecules(Stats& stats, const YbGrid& grid, const Pos2D& p)
{
  stats.incTotTGFBActive(grid.getTGFBActive(p));
  stats.incTotTGFBInactive(grid.getTGFBInactive(p));
  stats.incCollagen(grid.getCollagen(p));
}

// The index i must address the same compartment as p, since the free part is read by position and
// the bound parts by index. Free 2, caseum-bound 1 and epithelium-bound 0.5 give 3.5.
double gridstatsrules::totalDrugAt(const AntibioticGrid& grid, const Pos2D& p, std::size_t i)
{
  double total = grid.getFreeConcentration(p) + grid._casBnd_grid[i];
  total += grid._epithBnd_grid[i];
  return total;
}

// Dendritic cells are kept in a list of their own, so their drug grids are updated in this
// separate loop.
void gridstatsrules::updateOwnCellDrugGrids(YbSimulation& sim)
{
  for (DCellZere* cell : sim.getDcellList())
    cell->updateIntracellularAndTotalGrids();
}
