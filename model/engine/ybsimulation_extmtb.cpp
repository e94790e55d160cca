// Extracellular bacteria and caseum: growth limited by caseation, killing by
// caseum and by drugs, decay, healing and glucose; caseum as a source of
// chemokines. (The simulator's efflux and resistance bookkeeping and its
// resistance seeding are in its wing.)

#include "model/engine/ybsimulation.h"

#include "model/agent/mac.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbgroup.h"
#include "model/core/rand.h"
#include "model/grid/moleculearrays.h"
#include "model/params/zereparam.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <stdexcept>

void YbSimulation::collectStepCompartments()
{
  // Neither caseum nor the extracellular bacteria change during the
  // diffusion sub-steps: the compartments they need are listed once a step.
  const YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  _caseatedCompartments.clear();
  _extMtbCompartments.clear();
  Pos2D p;
  for (p.x = 0; p.x < dim.x; ++p.x)
    for (p.y = 0; p.y < dim.y; ++p.y)
    {
      if (grid.isCaseated(p))
        _caseatedCompartments.push_back(p);
      const double n = grid.getExtMtb(p)->getCount(MtbStateDef::MTB_ACTIVE);
      if (n != 0)
        _extMtbCompartments.emplace_back(p, n);
    }
}

void YbSimulation::secreteFromCaseations(double dt)
{
  if (_caseatedCompartments.empty())
    return;
  YbGrid& grid = getCurrentGrid();
  const double ccl2 = 0.25 * _PARAM(Core_Mac_dCCL2) * dt;
  const double ccl5 = 0.25 * _PARAM(Core_Mac_dCCL5) * dt;
  const double cxcl9 = 0.25 * _PARAM(Core_Mac_dCXCL9) * dt;
  const double attractant = _PARAM(Core_dAttractant) * dt;
  const MoleculeArrays l2 = MoleculeArrays::of(grid, YbGrid::CCL2);
  const MoleculeArrays l5 = MoleculeArrays::of(grid, YbGrid::CCL5);
  const MoleculeArrays l9 = MoleculeArrays::of(grid, YbGrid::CXCL9);
  for (const Pos2D& p : _caseatedCompartments)
  {
    const std::size_t j = grid.paddedIndex(p);
    l2.inc(j, ccl2);
    l5.inc(j, ccl5);
    l9.inc(j, cxcl9);
  }
  // +0 added to arrays known to hold +0 leaves them as they are, and known.
  const bool nothingToAdd = attractant == 0 && !std::signbit(attractant);
  if (nothingToAdd && grid.isKnownZero(YbGrid::MAC_ATTRACTANT, YbGrid::ZERO_ALL))
    return;
  const MoleculeArrays la = MoleculeArrays::of(grid, YbGrid::MAC_ATTRACTANT);
  for (const Pos2D& p : _caseatedCompartments)
    la.inc(grid.paddedIndex(p), attractant);
}

namespace
{
// Whether every other compartment of p's wrapped Moore block is caseated:
// then the trapping test turns p into trapped caseum.
// All eight count only when each of them is another compartment (a grid
// narrower than three wraps onto p) and caseated: the first that is not
// settles it.
bool neighboursAllCaseated(const YbGrid& grid, const Pos2D& p)
{
  const Pos2D& dim = grid.getRange();
  for (int x = p.x - 1; x <= p.x + 1; ++x)
    for (int y = p.y - 1; y <= p.y + 1; ++y)
    {
      if (x == p.x && y == p.y)
        continue;
      const Pos2D c((x + dim.x) % dim.x, (y + dim.y) % dim.y);
      if (c == p || !grid.isCaseated(c))
        return false;
    }
  return true;
}
}  // namespace

void YbSimulation::handleExtMtb()
{
  const StepContext context = stepContext();
  YbGrid& grid = context.grid;
  std::vector<AntibioticSimulationGrid*>& drugs = grid.getAntibioticSimulationGridList();
  const Pos2D dim = grid.getRange();
  const int caseatedMeasure = _PARAM(Mtb_Numbers_noGrowthExtMtbCaseated);
  const double glucose = _PARAM(Fba_GlucoseSource);
  double open = 0.0;
  double caseous = 0.0;
  Pos2D p;
  for (p.x = 0; p.x < dim.x; ++p.x)
    for (p.y = 0; p.y < dim.y; ++p.y)
    {
      if (grid.isCaseated(p))
        reallyHandleExtMtb(drugs, p, grid, caseatedMeasure, caseous);
      // Without active bacteria the trapping count goes unused: only its
      // turning p into caseum (which may release bacteria) matters.
      else if (grid.getExtMtb(p)->getCount(MtbStateDef::MTB_ACTIVE) != 0.0 || neighboursAllCaseated(grid, p))
        reallyHandleExtMtb(drugs, p, grid, grid.isTrapped(p, context), open);
      grid.healCaseation(p, _time);
      grid.getNutrients(p)._glucose += glucose;
      grid.getExtMtb(p)->decay();
      addExtMtbStats(grid, p);
    }
  for (AntibioticSimulationGrid* d : drugs)
  {
    d->setAvgConcExtMtb(open > 0 ? d->getAvgConcExtMtb() / open : 0.0);
    d->setAvgConcNonMtb(caseous > 0 ? d->getAvgConcNonMtb() / caseous : 0.0);
  }
}

bool YbSimulation::caseumKills() const
{
  // Drugs that act in caseum take over from caseum killing once dosing starts.
  if (_time < _PARAM(Drugs_dosageStartTime))
    return true;
  for (const AntibioticSimulationGrid* d : getCurrentGrid().getAntibioticSimulationGridList())
    if (d->getName() == "MXF" || d->getName() == "LVX" || d->getName() == "GFX")
      return false;
  return true;
}

void YbSimulation::reallyHandleExtMtb(std::vector<AntibioticSimulationGrid*>& drugs, const Pos2D& pos, YbGrid& grid,
                                      int caseation, double& count)
{
  MtbGroup* g = grid.getExtMtb(pos);
  if (g->getCount(MtbStateDef::MTB_ACTIVE) == 0.0)
    return;
  g->extGrow(_time, caseation, grid.getNutrients(pos), _switches.useInterpolationLookup, _switches.randomizeGrowthRate,
             _stats);
  count += 1.0;
  const bool nonReplicating = g->getLocation() == MTB_EXTRACELLULAR_NONREP;
  for (AntibioticSimulationGrid* d : drugs)
  {
    const double c = d->getCurrentGrid()->getFreeConcentration(pos);
    if (nonReplicating)
      d->incAvgConcNonMtb(c);
    else
      d->incAvgConcExtMtb(c);
  }
  if (nonReplicating && caseumKills())
    _stats.incTotCaseatKill(g->caseatedKilling());
  const bool active = drugsActive();
  _stats.incTotDrugKill(g->drugKillingExtraCellular(active, drugs, pos));
  updateResistance(*g, active, pos);
}

bool YbSimulation::testHighRiskOfResistance(double a, double b, double lo, double hi)
{
  return lo <= a / b && a / b <= hi;
}

double YbSimulation::printDrugLayer(const double* layer, const Pos2D& dim, bool bordered)
{
  std::cerr << std::endl
            << "ABX"
            << ": ";
  const std::streamsize precision = std::cerr.precision();
  const std::ios::fmtflags flags = std::cerr.flags();
  std::cerr << std::fixed << std::setprecision(10);
  double total = 0.0;
  for (int x = dim.x - 1; x >= 0; --x)
  {
    std::cerr << std::endl << "x:" << x;
    for (int y = 0; y < dim.y; ++y)
    {
      const std::size_t i =
          bordered ? static_cast<std::size_t>(x + 1) * (dim.y + 2) + (y + 1) : static_cast<std::size_t>(x) * dim.y + y;
      std::cerr << '\t' << layer[i];
      total += layer[i];
    }
  }
  std::cerr << std::endl << "Antibiotic total: " << total << std::endl << std::endl;
  std::cerr.flags(flags);
  std::cerr.precision(precision);
  return total;
}

void YbSimulation::printAbxGrids()
{
  const char* const line = " --------------------------------------------";
  for (const AntibioticSimulationGrid* d : getCurrentGrid().getAntibioticSimulationGridList())
  {
    const Pos2D& dim = d->getDim();
    std::cout << "Antibiotic: " << d->getName() << std::endl << std::endl;
    std::cout << "Current Soluble Grid" << line << std::endl;
    printDrugLayer(d->getCurrentGrid()->_grid.data(), dim, true);
    std::cout << "Next Soluble Grid" << line << std::endl << std::endl << std::endl;
    printDrugLayer(d->getNextGrid()->_grid.data(), dim, true);
    std::cout << "Current Cas Bnd Grid" << line << std::endl;
    printDrugLayer(d->getCurrentGrid()->_casBnd_grid.data(), dim, false);
    std::cout << "Next CasBnd Grid" << line << std::endl << std::endl << std::endl;
    printDrugLayer(d->getNextGrid()->_casBnd_grid.data(), dim, false);
    printEpithelialBoundLayers(*d, line);
  }
  std::cout << std::endl << std::endl;
}
