// The legacy edition's own statistics of the grid: its walk, which counts
// the lesion from the cell density alone, the bacteria's spread, and the
// extracellular groups' totals as the step handles them.

#include "model/engine/ybsimulation.h"

#include "legacy/stats/mtbstat.h"
#include "model/agent/mac.h"
#include "model/core/farthestpair.h"
#include "model/drugs/antibioticgrid.h"
#include "model/engine/gridstatsrules.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"

#include <cmath>

using gridstatsrules::isMonocyte;
using gridstatsrules::isTcell;

// One walk, x outer and y inner, per compartment: molecule totals, PET-hot
// score, TNF area, granuloma counts and lesion size, drug exposure, oxygen,
// anti-TNF sums. The extracellular groups add themselves while the step
// handles them, not here.
void YbSimulation::updateGridStats()
{
  YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  const bool drugExposure = drugsActive();
  ExposurePass exposure;
  gridstatsrules::exposureWindow(_time, drugExposure, exposure.resetExposure, exposure.evaluateRisk);
  const bool etanercept = _switches.immunoMod && _PARAM(Mod_Etanercept_dosage) > 0;
  const bool infliximab = _switches.immunoMod && _PARAM(Mod_Infliximab_dosage) > 0;

  Pos2D p;
  for (p.x = 0; p.x < dim.x; ++p.x)
    for (p.y = 0; p.y < dim.y; ++p.y)
    {
      const bool caseated = grid.isCaseated(p);
      const bool inGranuloma = caseated || grid.getCellDensity(p) >= _areaThresholdCellDensity;
      gridStatsMolecules(grid, p);
      gridStatsPetHotAndArea(grid, p);
      gridStatsLesion(grid, p, inGranuloma);
      if (drugExposure)
        gridStatsDrugExposure(grid, p, inGranuloma, caseated, grid.getExtMtb(p)->getCount(MtbStateDef::MTB_ACTIVE),
                              exposure);
      gridStatsOxygenAndAntiTnf(grid, p, inGranuloma, etanercept, infliximab);
    }
}

void YbSimulation::gridStatsLesion(const YbGrid& grid, const Pos2D& p, bool inGranuloma)
{
  if (inGranuloma)
  {
    _stats.incAreaCellDensity();
    bool mac = false;
    bool tcell = false;
    for (unsigned k = 0; k < grid.getMaxAgents(); ++k)
      if (const Agent* a = grid.getAgent(p, static_cast<int>(k)))
      {
        mac = mac || isMonocyte(*a);
        tcell = tcell || isTcell(*a);
      }
    if (mac)
      _stats.incNrOfMacsInGran();
    if (tcell)
      _stats.incNrOfTcellsInGran();
  }
  // The diameter in mm of a disc of the granuloma's compartments so far.
  const int area = _stats.getAreaCellDensity() * GridSpecBase::MICROCMPT_FACE_AREA_MICRONS_SQUARED;
  const double radius = std::sqrt(area * GridSpecBase::MICRON_SQUARED_TO_MILLIMETER_SQUARED / 3.141592653);
  _stats.setLesionSize(radius + radius);
}

bool YbSimulation::holdsBacteria(const YbGrid& grid, const Pos2D& p) const
{
  if (grid.getExtMtb(p)->getCount(MtbStateDef::MTB_ACTIVE) > 0.0)
    return true;
  for (unsigned k = 0; k < grid.getMaxAgents(); ++k)
  {
    const Agent* a = grid.getAgent(p, static_cast<int>(k));
    if (a && a->getAgentType() == AgentType::Mac &&
        (a->getState() == Mac::MAC_INFECTED || a->getState() == Mac::MAC_CINFECTED))
      return true;
  }
  return false;
}

void YbSimulation::calculateMinMtbRadius()
{
  const YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  std::vector<Pos2D>& held = _mtbCompartments;
  held.clear();
  Pos2D p;
  for (p.x = 0; p.x < dim.x; ++p.x)
    for (p.y = 0; p.y < dim.y; ++p.y)
      if (!grid.isCaseated(p) && holdsBacteria(grid, p))
        held.push_back(p);
  const int k = static_cast<int>(held.size());
  // The hull's farthest pair is the farthest of all pairs, exactly.
  const long long d = farthestpair::squaredDiameter(held, _mtbHull);
  _stats.setRadialMtbSF(std::sqrt(static_cast<double>(d)) * 0.5);
  const int area = k * GridSpecBase::MICROCMPT_FACE_AREA_MICRONS_SQUARED;
  _stats.setCompressedMtbSF(std::sqrt(area * GridSpecBase::MICRON_SQUARED_TO_MILLIMETER_SQUARED / 3.141592653) * 4.0 /
                            (3 * GridSpecBase::MICROCMPT_LENGTH_MICRONS * GridSpecBase::MICRON_TO_MILLIMETER));
}

void YbSimulation::addExtMtbStats(const YbGrid& grid, const Pos2D& p)
{
  MtbGroup* ext = grid.getExtMtb(p);
  gridStatsExtMtb(grid, p, *ext, ext->getCount(MtbStateDef::MTB_ACTIVE), grid.isCaseated(p));
  ext->updateMtbStats(_stats, _mtbStat, 2);
}

// The compartments counted as granuloma this step: those of the grid walk.
int YbSimulation::granulomaCompartmentCount() const
{
  return _stats.getAreaCellDensity();
}

void YbSimulation::updateStats()
{
  // The legacy initial record holds the grid walk alone: the bacteria's
  // spread, the totals of the extracellular bacteria and the derived ratios
  // wait for the first step.
  updateGridStats();
}

int gridstatsrules::monocyteCount(const Stats& stats, int state)
{
  return stats.getNrOfMacs(state);
}

int gridstatsrules::monocyteTotal(const Stats& stats, int state)
{
  return stats.getTotalMac(state);
}

// The legacy record totals no TGF-beta and no collagen.
void gridstatsrules::addOwnMolecules(Stats&, const YbGrid&, const Pos2D&) {}

double gridstatsrules::totalDrugAt(const AntibioticGrid& grid, const Pos2D& p, std::size_t i)
{
  return grid.getFreeConcentration(p) + grid._casBnd_grid[i];
}

// The legacy edition has no dendritic cells.
void gridstatsrules::updateOwnCellDrugGrids(YbSimulation&) {}
