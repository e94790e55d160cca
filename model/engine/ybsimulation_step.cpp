// One agent time step of 600 s: the grid copy, the diffusion sub-steps with
// the sources of both halves, then movement, recruitment, next states,
// extracellular bacteria, bookkeeping, dosing and statistics. The order of
// the phases (and so of every random draw) is the behaviour.

#include "model/engine/ybsimulation.h"

#include "model/agent/secretionrecipe.h"
#include "model/agent/tcell.h"
#include "model/core/prefetch.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/compartmentsort.h"
#include "model/engine/listedagents.h"
#include "model/grid/blockprefetch.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"
#include "model/recruitment/recruitmentbase.h"
#include "model/vascular/vascular.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>

StepSwitches YbSimulation::stepSwitches() const
{
  StepSwitches sw;
  sw.tnfrDynamics = _switches.tnfrDynamics;
  sw.nfkbDynamics = _switches.nfkbDynamics;
  sw.il10rDynamics = _switches.il10rDynamics;
  sw.m1m2Dynamics = _switches.m1m2Dynamics;
  sw.useInterpolationLookup = _switches.useInterpolationLookup;
  sw.randomizeGrowthRate = _switches.randomizeGrowthRate;
  sw.tnfDepletion = isDue(_switches.tnfDepletionTimeStep);
  sw.il10Depletion = isDue(_switches.il10DepletionTimeStep);
  setTgfbStepSwitches(sw);
  sw.drugsActive = drugsActive();
  sw.deliveryActive = _switches.ddtsDynamics && _time >= _PARAM(DDTS_dosageStartTime);
  sw.fft = isFFTMethod(_pDiffusion->getMethod());
  sw.receptorModels = _switches.nfkbDynamics || _switches.tnfrDynamics || _switches.il10rDynamics;
  sw.modulators = _switches.immunoMod && _time >= _PARAM(Mod_dosageStartTime);
  sw.etanercept = _switches.immunoMod && _PARAM(Mod_Etanercept_dosage) > 0;
  sw.infliximab = _switches.immunoMod && _PARAM(Mod_Infliximab_dosage) > 0;
  return sw;
}

bool YbSimulation::isDue(int step) const
{
  return step >= 0 && step <= _time;
}

bool YbSimulation::isFirstDrugStep() const
{
  const bool anyDrug = !getCurrentGrid().getAntibioticSimulationGridList().empty();
  return (anyDrug && _time == _PARAM(Drugs_dosageStartTime)) ||
         (_switches.ddtsDynamics && _time == _PARAM(DDTS_dosageStartTime));
}

// The release of the particles standing for the lung outside the grid.
void YbSimulation::solveLungDelivery(double dt)
{
  _pVascular->solveZereDelivery(dt);
  _pVascular->solveIntZereDelivery(dt);
}

void YbSimulation::solve(bool lastStep)
{
  ++_time;
  const auto start = std::chrono::steady_clock::now();
  if (_pPhaseTimes)
    _pPhaseTimes->start();
  getNextGrid() = getCurrentGrid();
  if (isFirstDrugStep())
    addRandomResistantBugs();
  resetStepStats();
  const StepSwitches sw = stepSwitches();
  if (sw.drugsActive)
    storeCellDensities();
  collectStepCompartments();
  planMacSecretion();
  planTcellSecretion();
  planUptake(sw);
  lapPhase(StepPhaseTimes::OTHER_AGENTS);
  bool quietLevelsFit = false;
  for (int i = 0; i < _switches.numDiffusionPerAgent; ++i)
    quietLevelsFit = diffusionSubStep(sw, i, quietLevelsFit);
  if (sw.tgfbrDynamics != TGFB_NONE)
    activateTGFB(_switches.tnfrDynamics);
  moveAgents(sw);
  getCurrentGrid().shuffleSources();
  _pRecruitment->recruit(stepContext(), _time, _switches.m1m2Dynamics, lastStep);
  _stats.resetAgentStats();
  transferO2gridToNutrients();
  computeNextStates();
  handleExtMtb();
  placeNewCells();
  updateStates();
  if (sw.deliveryActive && isDeliveryDoseStep())
    addDeliveryDoseToGrid();
  countMacsExposedToMtb();
  lapPhase(StepPhaseTimes::OTHER_AGENTS);
  measureGranuloma();
  updateIntracellularAndTotalGrids();
  updateGridStats();
  updateDrugConcentrationStats();
  updateOtherStats();
  checkTcellRecruitmentStart();
  if (_time % 6 == 0)
    shuffleCells();
  updateT_Test();
  keepStepRecord();
  lapPhase(StepPhaseTimes::STATISTICS);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  _stats.setTimePerStep(static_cast<double>(micros.count()) * 1e-6);
}

void YbSimulation::resetStepStats()
{
  _stats.resetStepStats();
  for (AntibioticSimulationGrid* drug : getCurrentGrid().getAntibioticSimulationGridList())
    drug->resetStepStats();
}

bool YbSimulation::diffusionSubStep(const StepSwitches& sw, int i, bool quietLevelsFit)
{
  const double dtDiff = _PARAM(Core_timestepDiffusion);
  const double h = dtDiff / 2;
  const int half = _switches.numMolecularPerDiffusion / 2;

  halfStepSources(sw, h, true, i == 0, quietLevelsFit);
  molecularIterations(sw, h, 0, half);
  exchangeAtSources(sw, h, i);
  lapPhase(StepPhaseTimes::SUBSTEP_AGENTS);
  if (sw.fft)
    _pDiffusion->smoother(_grid, _time, _switches.useFba, _switches.immunoMod, sw.drugsActive);
  // The one diffusion of the sub-step; it swaps the current and next grid.
  // Only the last one's chemokine means outlast the step.
  _pDiffusion->setChemokineMeansDue(i + 1 == _switches.numDiffusionPerAgent);
  _pDiffusion->diffuse(_grid, _time, _switches.useFba, _switches.immunoMod, sw.drugsActive);
  lapPhase(StepPhaseTimes::DIFFUSION);

  halfStepSources(sw, h, false, false, false);
  const bool levelsFit = molecularIterations(sw, h, half, _switches.numMolecularPerDiffusion);
  const bool exchanged = exchangeAtSources(sw, h, i);
  lapPhase(StepPhaseTimes::SUBSTEP_AGENTS);
  if (sw.fft)
  {
    _pDiffusion->smoother(_grid, _time, _switches.useFba, _switches.immunoMod, sw.drugsActive);
    lapPhase(StepPhaseTimes::DIFFUSION);
  }
  return levelsFit && !exchanged && !sw.fft;
}

void YbSimulation::halfStepSources(const StepSwitches& sw, double h, bool firstHalf, bool firstCall,
                                   bool quietLevelsFit)
{
  if (firstCall)
    secreteFromMacrophages(sw, h);
  else
    secreteFromMacrophagesAgain(sw, h, quietLevelsFit);
  if (firstCall)
    secreteFromTcells(sw, h);
  else
    secreteFromTcellsAgain(sw, h);
  secreteFromFibroblasts(sw, h);
  secreteFromCaseations(h);
  if (sw.deliveryActive)
  {
    secreteFromDelivery(sw, h);
    solveLungDelivery(h);
  }
  // Oxygen uptake takes the whole sub-step at once.
  if (firstHalf && _switches.useFba)
    consumeO2(2 * h);
  if (drugUptakeDue(sw))
  {
    consumeDrugsExtMtb(getCurrentGrid(), h);
    consumeDrugsMac(h);
    partitionAntibiotics();
  }
}

bool YbSimulation::exchangeAtSources(const StepSwitches& sw, double h, int subStep)
{
  if (sw.drugsActive)
  {
    _pVascular->solveVascularSources(_switches, getCurrentGrid(), h, _time, subStep, _switches.odeSolver);
    updateVascularStats();
  }
  if (sw.modulators)
  {
    _pVascular->solveVascularSourcesMod(getCurrentGrid(), h, _time, subStep);
    updateVascularStats();
  }
  if (_switches.useFba)
    _pVascular->solveVascularSourcesNutr(getCurrentGrid(), h);
  return sw.drugsActive || sw.modulators || _switches.useFba;
}

bool YbSimulation::molecularIterations(const StepSwitches& sw, double h, int from, int to)
{
  const double dtMol = _PARAM(Core_timestepMolecular);
  const bool bothReceptorModels = _switches.tnfrDynamics && _switches.il10rDynamics;
  if (sw.receptorModels && _switches.adaptive)
  {
    solveMolecularScaleAdaptive(h, sw);
    if (!bothReceptorModels)
      for (int it = from; it < to; ++it)
        adjustFauxDegradation(dtMol);
    return false;
  }
  bool levelsFit = false;
  for (int it = from; it < to; ++it)
  {
    if (sw.receptorModels)
      solveMolecularScale(dtMol, sw);
    levelsFit = !bothReceptorModels && degradeInSubStep(sw, dtMol);
    if (sw.tgfbrDynamics == TGFB_ODE)
    {
      solveMolecularScaleTgfb(dtMol, sw.tgfbDepletion);
      levelsFit = false;
    }
  }
  return levelsFit;
}

void YbSimulation::moveAgents(const StepSwitches& sw)
{
  YbGrid& grid = getCurrentGrid();
  // A move reads the chemokines around the cell.
  const auto move = [&grid, this](Agent* a) { a->move(grid, _time); };
  const auto chemokines = [](const YbGrid& g, const Pos2D& p)
  {
    blockprefetch::layerBlock(g, YbGrid::CCL2, p);
    blockprefetch::layerBlock(g, YbGrid::CCL5, p);
    blockprefetch::layerBlock(g, YbGrid::CXCL9, p);
    blockprefetch::layerBlock(g, YbGrid::MAC_ATTRACTANT, p);
  };
  const auto moveEach = [&move](auto& list)
  {
    for (auto* a : list)
      move(a);
  };
  blockprefetch::forEachWithSurroundings(_agents.macs, grid, move, chemokines);
  AgentLists::dendriticCellsOf(moveEach, _agents);
  _agents.forEachTcellList([&](auto& list) { blockprefetch::forEachWithSurroundings(list, grid, move, chemokines); });
  if (sw.tgfbrDynamics == TGFB_ODE)
    AgentLists::fibroblastsOf(moveEach, _agents);
  if (sw.deliveryActive)
    for (Delivery* a : _agents.deliveries)
      a->move(grid, _time);
}

bool YbSimulation::isDeliveryDoseStep() const
{
  const int interval = _PARAM(DDTS_dosageInterval);
  if (interval <= 0)
    throw std::runtime_error("YbSimulation::solve: DDTS.dosageInterval must be > 0 with drug delivery, it is " +
                             std::to_string(interval));
  return (_time - _PARAM(DDTS_dosageStartTime)) % interval == 0;
}

void YbSimulation::countMacsExposedToMtb()
{
  for (Mac* mac : _agents.macs)
    if (mac->getExposedToMtb())
      _stats.incMacExposedToMtb();
}

void YbSimulation::checkTcellRecruitmentStart()
{
  if (_switches.tcellRecruitmentBegun)
    return;
  const double threshold = _PARAM(Recruit_Prob_mtbRecEnabled);
  if (threshold > 0)
    _switches.tcellRecruitmentBegun = _stats.getTotExtMtb() + _stats.getTotIntMtb() > threshold;
  else
    _switches.tcellRecruitmentBegun = _time >= _switches.tcellActualRecEnabled;
}

// --- The sources of the sub-steps ------------------------------------------

namespace
{
// How many agents ahead the sub-step loops fetch: enough to cover a miss to
// memory at a few tens of nanoseconds per agent.
constexpr std::size_t FETCH_AHEAD = 8;

template <class List>
void secreteAll(List& list, YbGrid& grid, const StepSwitches& sw, double dt)
{
  const std::size_t n = list.size();
  for (std::size_t k = 0; k < n; ++k)
  {
    if (k + FETCH_AHEAD < n)
      prefetchBytes(list[k + FETCH_AHEAD], sizeof(*list[k]));
    list[k]->secrete(grid, sw, dt);
  }
}
}  // namespace

void YbSimulation::secreteFromMacrophages(const StepSwitches& sw, double dt)
{
  secreteAll(_agents.macs, getCurrentGrid(), sw, dt);
}

namespace
{
// Rates fixed for the whole step: no equation, binding or depletion moves them.
bool fixedSecretionRates(const StepSwitches& sw)
{
  return !sw.receptorModels && sw.tgfbrDynamics == TGFB_NONE && !sw.tnfDepletion && !sw.il10Depletion;
}

// Whether entry k of a list sorted by j shares its compartment.
template <class Entry>
bool sharesCompartment(const std::vector<Entry>& sorted, std::size_t k)
{
  return (k > 0 && sorted[k - 1].j == sorted[k].j) || (k + 1 < sorted.size() && sorted[k + 1].j == sorted[k].j);
}

// Agent::il10FactorIsANumber without branches (a positive v is finite
// when it is at most the largest double).
bool factorIsANumber(double v, bool linkIsFinite)
{
  return (v == 0) | (linkIsFinite & (v > 0) & (v <= std::numeric_limits<double>::max()));
}
}  // namespace

void YbSimulation::planMacSecretion()
{
  const YbGrid& grid = getCurrentGrid();
  const StepSwitches sw = stepSwitches();
  const bool recipes = fixedSecretionRates(sw);
  _macPlan.resize(_agents.macs.size());
  for (std::size_t k = 0; k < _agents.macs.size(); ++k)
    _macPlan[k] = PlannedMac{grid.paddedIndex(_agents.macs[k]->getPosition()), _agents.macs[k], NO_RECIPE, false};
  sortByCompartment(_macPlan, grid.paddedSize(), _planCounts, _macPlanSorted);
  _macRecipes.clear();
  for (PlannedMac& e : _macPlan)
  {
    if (e.mac->secretesNothingMore(_switches.nfkbDynamics, sw.tgfbrDynamics))
    {
      e.quiet = true;
      continue;
    }
    SecretionRecipe r;
    if (recipes && e.mac->runsOwnSources() && e.mac->planSecretion(grid, _switches.m1m2Dynamics, r))
    {
      e.recipe = static_cast<std::uint32_t>(_macRecipes.size());
      _macRecipes.push_back(r);
    }
  }
  _quietMacs.clear();
  std::size_t kept = 0;
  for (std::size_t k = 0; k < _macPlan.size(); ++k)
  {
    if (_macPlan[k].quiet && !sharesCompartment(_macPlan, k))
      _quietMacs.push_back(QuietMac{_macPlan[k].j, _macPlan[k].mac});
    else
      _macPlan[kept++] = _macPlan[k];
  }
  _macPlan.resize(kept);
}

void YbSimulation::secreteFromMacrophagesAgain(const StepSwitches& sw, double dt, bool quietLevelsFit)
{
  YbGrid& grid = getCurrentGrid();
  const bool linkIsFinite = Agent::il10LinkIsFinite();
  // Read through the const grid, so what it knows of IL-10 is kept; the
  // layer stays where it is for the whole pass.
  const double* const il10 = static_cast<const YbGrid&>(grid).molecule(YbGrid::IL10).data();
  // A quiet cell whose nothing turns into a NaN adds it where it always did.
  const auto stillQuiet = [il10, linkIsFinite](std::size_t j)
  { return Agent::il10FactorIsANumber(il10[j], linkIsFinite); };
  // Looked at in runs of a few, without a branch per cell; a run with one
  // to call is gone through again.
  constexpr std::size_t RUN = 8;
  const std::size_t quiet = quietLevelsFit && linkIsFinite ? 0 : _quietMacs.size();
  for (std::size_t k0 = 0; k0 < quiet; k0 += RUN)
  {
    const std::size_t end = std::min(quiet, k0 + RUN);
    bool all = true;
    for (std::size_t k = k0; k < end; ++k)
      all &= factorIsANumber(il10[_quietMacs[k].j], linkIsFinite);
    if (all)
      continue;
    for (std::size_t k = k0; k < end; ++k)
      if (!stillQuiet(_quietMacs[k].j))
        _quietMacs[k].mac->secrete(grid, sw, dt);
  }
  if (_macPlan.empty())
    return;
  const SecretionRecipe::Rates rates = SecretionRecipe::Rates::read();
  const SecretionRecipe::Layers layers =
      _macRecipes.empty() ? SecretionRecipe::Layers{} : SecretionRecipe::Layers::of(grid);
  const std::size_t n = _macPlan.size();
  for (std::size_t k = 0; k < n; ++k)
  {
    if (k + FETCH_AHEAD < n)
    {
      const PlannedMac& ahead = _macPlan[k + FETCH_AHEAD];
      if (ahead.recipe == NO_RECIPE)
        prefetchBytes(ahead.mac, sizeof(Mac));
    }
    const PlannedMac& e = _macPlan[k];
    if (e.recipe != NO_RECIPE)
    {
      _macRecipes[e.recipe].apply(layers, grid, dt, rates);
      continue;
    }
    if (e.quiet && stillQuiet(e.j))
      continue;
    e.mac->secrete(grid, sw, dt);
  }
}

void YbSimulation::secreteFromTcells(const StepSwitches& sw, double dt)
{
  _agents.forEachTcellList([&](auto& list) { secreteAll(list, getCurrentGrid(), sw, dt); });
}

void YbSimulation::planTcellSecretion()
{
  const YbGrid& grid = getCurrentGrid();
  const StepSwitches sw = stepSwitches();
  const bool fixedRates = fixedSecretionRates(sw);
  _tcellPlan.clear();
  _tcellRecipes.clear();
  // A cell with sources of its own might reach beyond its compartment.
  bool ownCompartments = true;
  const auto plan = [&](Tcell* cell)
  {
    TcellSecretionRecipe r;
    const SecretionPlan what = cell->planSecretion(grid, fixedRates, sw.tgfbrDynamics, r);
    ownCompartments = ownCompartments && cell->runsOwnSources();
    if (what == SecretionPlan::RECIPE)
    {
      _tcellPlan.push_back(PlannedTcell{r.j, cell, static_cast<std::uint32_t>(_tcellRecipes.size())});
      _tcellRecipes.push_back(r);
    }
    else if (what == SecretionPlan::CALL)
    {
      _tcellPlan.push_back(PlannedTcell{grid.paddedIndex(cell->getPosition()), cell, NO_RECIPE});
    }
  };
  _agents.forEachTcellList(
      [&plan](auto& list)
      {
    for (auto* c : list)
      plan(c);
  });
  if (ownCompartments)
    sortByCompartment(_tcellPlan, grid.paddedSize(), _planCounts, _tcellPlanSorted);
}

void YbSimulation::secreteFromTcellsAgain(const StepSwitches& sw, double dt)
{
  if (_tcellPlan.empty())
    return;
  YbGrid& grid = getCurrentGrid();
  const TcellSecretionRecipe::Rates rates = TcellSecretionRecipe::Rates::read();
  const TcellSecretionRecipe::Layers layers =
      _tcellRecipes.empty() ? TcellSecretionRecipe::Layers{} : TcellSecretionRecipe::Layers::of(grid);
  for (const PlannedTcell& e : _tcellPlan)
  {
    if (e.recipe != NO_RECIPE)
      _tcellRecipes[e.recipe].apply(layers, dt, rates);
    else
      e.cell->secrete(grid, sw, dt);
  }
}

void YbSimulation::secreteFromFibroblasts(const StepSwitches& sw, double dt)
{
  AgentLists::fibroblastsOf([&](auto& list) { secreteAll(list, getCurrentGrid(), sw, dt); }, _agents);
}

void YbSimulation::secreteFromDelivery(const StepSwitches& sw, double dt)
{
  secreteAll(_agents.deliveries, getCurrentGrid(), sw, dt);
}

void YbSimulation::consumeO2(double dt)
{
  for (Mac* mac : _agents.macs)
    mac->consumeO2(getCurrentGrid(), dt);
}

void YbSimulation::consumeDrugsMac(double dt)
{
  for (Mac* mac : _agents.macs)
    mac->consumeDrugs(dt);
}

void YbSimulation::consumeDrugsExtMtb(YbGrid& grid, double dt)
{
  const std::vector<AntibioticSimulationGrid*>& drugs = grid.getAntibioticSimulationGridList();
  for (const auto& [p, n] : _extMtbCompartments)
    for (AntibioticSimulationGrid* d : drugs)
    {
      AntibioticGrid& g = *d->getCurrentGrid();
      const double c = g.getFreeConcentration(p);
      if (c == 0)
        continue;
      const double change = -d->getConsumptionRate() * c / (d->getConsumptionHalfSat() + c) * dt * n * d->getMW();
      // Many bacteria must not take more drug than is there.
      g.addFreeConcentration(p, std::max(change, -c));
    }
}

// The uptake reads the agent's identity, position and receptor numbers, all
// within its first three cache lines.
template <class List>
static void degradeAll(List& list, YbGrid& grid, double dt, bool tnfrDynamics, bool il10rDynamics)
{
  constexpr std::size_t HEAD = 192;
  const std::size_t n = list.size();
  for (std::size_t k = 0; k < n; ++k)
  {
    if (k + FETCH_AHEAD < n)
      prefetchBytes(list[k + FETCH_AHEAD], HEAD);
    list[k]->solveDegradation(grid, dt, tnfrDynamics, il10rDynamics);
  }
}

void YbSimulation::adjustFauxDegradation(double dt)
{
  YbGrid& grid = getCurrentGrid();
  _agents.forEachReceptorList([&](auto& list)
                              { degradeAll(list, grid, dt, _switches.tnfrDynamics, _switches.il10rDynamics); });
}

void YbSimulation::planUptake(const StepSwitches& sw)
{
  _plannedUptake.clear();
  if (sw.receptorModels)
    return;
  const YbGrid& grid = getCurrentGrid();
  _agents.forEachReceptorList([&](auto& list) { _plannedUptake.addAll(list, grid); });
  _plannedUptake.order();
}

bool YbSimulation::degradeInSubStep(const StepSwitches& sw, double dt)
{
  if (!sw.receptorModels)
    return _plannedUptake.run(getCurrentGrid(), dt);
  adjustFauxDegradation(dt);
  return false;
}

void YbSimulation::updateVascularStats()
{
  _stats.setBloodConcEtan(_pVascular->getBloodConcentrationEtan());
  _stats.setBloodConcIfx(_pVascular->getBloodConcentrationInfliximab());
}

void YbSimulation::transferO2gridToNutrients()
{
  YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  Pos2D p;
  for (p.x = 0; p.x < dim.x; ++p.x)
    for (p.y = 0; p.y < dim.y; ++p.y)
      grid.getNutrients(p)._O2 = grid.getO2(p) * 8e-12 * 1e15 / 32000;
  for (Mac* mac : _agents.macs)
  {
    const double c = grid.getO2(mac->getPosition());
    mac->getNutrients()._O2 = ((c * 8e-12 * 1e15 / 32000) / 8e-12) * 4.85e-12;
  }
}
