// Agent bookkeeping of a step: next states, state updates with removal of
// the dead and departed, placement of new cells, list shuffles, delivery
// dosing; and the molecular sub-steps over the agent lists.

#include "model/engine/ybsimulation.h"

#include "model/core/rand.h"
#include "model/engine/listedagents.h"
#include "model/grid/blockprefetch.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"
#include "model/vascular/vascular.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <type_traits>

namespace
{
// Removes the dead (destroyed, counted as a death in their compartment) and
// those that left through the lymphatics (owned by the lymphatics from then
// on: neither destroyed nor touched on the grid), keeping the others' order.
// remove_if visits each agent once, in list order, and needs no buffer.
template <class List>
void removeDeadOrExited(List& list, YbGrid& grid)
{
  auto kept = std::remove_if(list.begin(), list.end(),
                             [&grid](Agent* a)
                             {
    // An exited cell may also be dead; it is not ours to destroy.
    if (a->getExitedZere())
      return true;
    if (!a->isDead())
      return false;
    grid.incDeath(a->getPosition());
    grid.removeAgent(a);
    delete a;
    return true;
  });
  list.erase(kept, list.end());
}

// The agents lie scattered on the heap and the diffusion sub-steps have
// evicted them: each pass fetches a few agents ahead.
template <class List>
void computeNextStatesOf(List& list, const StepContext& context)
{
  blockprefetch::forEachWithSurroundings(
      list, context.grid,
      [&context](auto* a)
      {
    if (!a->isDead() && !a->isDeadNext())
      a->computeNextState(context);
      },
      blockprefetch::nothingNear);
}

// A macrophage's step reads the bacteria around it (exposure, NF-kB).
template <class List>
void computeMonocyteNextStates(List& list, const StepContext& context)
{
  blockprefetch::forEachWithSurroundings(
      list, context.grid,
      [&context](auto* a)
      {
    if (!a->isDead() && !a->isDeadNext())
    {
      a->computeNextState(context);
      a->setM1M2Ratio(a->getSurfBoundTNFR1() / std::max(1.0, a->getSurfBoundIL10R()));
    }
      },
      blockprefetch::extMtbBlock);
}

// A macrophage's bacteria join the step's histograms (addIntMtbStats) once
// its state and its own statistics are final.
template <class List, class AddIntMtbStats>
void updateMonocytes(List& list, Stats& stats, YbGrid& grid, AddIntMtbStats addIntMtbStats)
{
  blockprefetch::forEachWithSurroundings(
      list, grid,
      [&stats, &addIntMtbStats](auto* a)
      {
    a->updateState();
    a->updateStatistics(stats);
    addIntMtbStats(a->getIntMtb());
      },
      blockprefetch::nothingNear);
  removeDeadOrExited(list, grid);
}

template <class List>
void updateCells(List& list, Stats& stats, YbGrid& grid)
{
  blockprefetch::forEachWithSurroundings(
      list, grid,
      [&stats](auto* a)
      {
    a->updateState();
    a->updateStatistics(stats);
      },
      blockprefetch::nothingNear);
  removeDeadOrExited(list, grid);
}

// The forward Fisher-Yates pass: for k = 1 .. n - 1, j in [0, k].
template <class List>
void shuffleList(List& list)
{
  for (std::size_t k = 1; k < list.size(); ++k)
  {
    const std::size_t j = static_cast<std::size_t>(g_Rand.getInt(0, static_cast<int>(k)));
    std::swap(list[k], list[j]);
  }
}

// Monocytes (macrophages and dendritic cells) carry bacteria and receptor
// ratios that the other cells have not.
template <class List>
constexpr bool holdsMonocytes()
{
  return std::is_base_of_v<Mac, std::remove_pointer_t<typename List::value_type>>;
}

template <class List>
void solveAll(List& list, YbGrid& grid, double dt, ODESolvers::ODEMethod method, const StepSwitches& sw)
{
  for (auto* a : list)
    a->solveMolecularScale(grid, 0.0, dt, method, sw);
}
}  // namespace

void YbSimulation::computeNextStates()
{
  const StepContext context = stepContext();
  if (_switches.ddtsDynamics && _time >= _PARAM(DDTS_dosageStartTime))
  {
    for (Delivery* d : _agents.deliveries)
      d->computeNextState(context);
    _pVascular->computeDeliveryNextState(context);
  }
  _agents.forEachCellInStepOrder(
      [&context](auto& list)
      {
    if constexpr (holdsMonocytes<std::decay_t<decltype(list)>>())
      computeMonocyteNextStates(list, context);
    else
      computeNextStatesOf(list, context);
  });
}

void YbSimulation::updateStates()
{
  YbGrid& grid = getCurrentGrid();
  if (_switches.ddtsDynamics && _time >= _PARAM(DDTS_dosageStartTime))
    updateDeliveryStates(grid);
  _agents.forEachCellInStepOrder(
      [this, &grid](auto& list)
      {
    if constexpr (holdsMonocytes<std::decay_t<decltype(list)>>())
      updateMonocytes(list, _stats, grid, [this](MtbGroup* group) { addIntMtbStats(group); });
    else
      updateCells(list, _stats, grid);
  });
}

void YbSimulation::updateDeliveryStates(YbGrid& grid)
{
  DeliveryList& deliveries = _agents.deliveries;
  for (Delivery* d : deliveries)
    d->updateState();
  _pVascular->updateState();
  // Taken up by a macrophage (which holds its own copy): off the grid.
  auto kept = std::remove_if(deliveries.begin(), deliveries.end(),
                             [&grid](Delivery* d)
                             {
    if (d->getState() != Delivery::DELIVERY_INT)
      return false;
    grid.removeAgent(d);
    delete d;
    return true;
  });
  deliveries.erase(kept, deliveries.end());
  removeDeadOrExited(deliveries, grid);
  for (Delivery* queued : _deliveryListQueue)
  {
    Delivery* copy = static_cast<Delivery*>(queued->clone());
    deliveries.push_back(copy);
    grid.addAgent(copy, copy->getPosition());
    delete queued;
  }
  _deliveryListQueue.clear();
  for (Delivery* d : deliveries)
    d->updateStatistics(_stats);
}

template <class List>
void YbSimulation::updateProliferationList(List& list, List& newList)
{
  const StepContext context = stepContext();
  YbGrid& grid = context.grid;
  for (auto* cell : newList)
  {
    const Pos2D p = cell->getPosition();
    if (grid.isCaseated(p))
    {
      grid.incKillings(p, context);
      delete cell;
      continue;
    }
    list.push_back(cell);
    if (!grid.addAgent(cell))
    {
      std::ostringstream text;
      text << "YbSimulation::updateProliferationList, time step: " << _time << ": "
           << " Attempt to add " << cell->getAgentType() << ", id: " << cell->getID() << " to position " << p
           << ", which has no room: " << std::endl
           << " agent 0 address: " << grid.getAgent(p, 0) << std::endl
           << " agent 1 address: " << grid.getAgent(p, 1);
      // The rest of the new cells are not listed anywhere yet.
      newList.erase(newList.begin(), std::find(newList.begin(), newList.end(), cell) + 1);
      for (auto* rest : newList)
        delete rest;
      newList.clear();
      throw std::runtime_error(text.str());
    }
  }
  newList.clear();
}

void YbSimulation::placeNewCells()
{
  _agents.forEachProliferatingList([this](auto& list) { updateProliferationList(list, bornInStep(list)); });
  _proliferationMap.clear();
}

void YbSimulation::updateProliferation()
{
  placeNewCells();
}

void YbSimulation::shuffleCells()
{
  // The dendritic cells keep their order.
  shuffleList(_agents.macs);
  const auto shuffle = [](auto& list) { shuffleList(list); };
  _agents.forEachTcellList(shuffle);
  AgentLists::fibroblastsOf(shuffle, _agents);
  if (_switches.ddtsDynamics)
    shuffleList(_agents.deliveries);
}

void YbSimulation::addDeliveryDoseToGrid()
{
  YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  const int n = _PARAM(DDTS_particleDose);
  const unsigned area = static_cast<unsigned>(dim.x * dim.y);
  const unsigned perCompartment = static_cast<unsigned>(n) / area;
  if (perCompartment > grid.getMaxAgents())
  {
    std::cerr << "The number of delivery to place on the grid, " << n
              << " has an average delivery dose per compartment of " << perCompartment
              << ", which is > the max number of delivery per grid compartment of " << grid.getMaxAgents() << "."
              << std::endl;
    throw std::runtime_error("Invalid Delivery Dose");
  }
  if (n > 0)
    placeDeliveryDose(n);
  addLungDeliveryDose();
}

// The dose's share outside the grid: one record taken up by the lung's
// macrophages, one for the rest.
void YbSimulation::addLungDeliveryDose()
{
  YbGrid& grid = getCurrentGrid();
  Vascular::DeliveryList& inside = _pVascular->getIntDeliveryList();
  inside.push_back(new Delivery(_time, Pos2D(0, 0), Delivery::DELIVERY_INT, grid));
  const double taken = _pVascular->updateIntDelivery(inside.back());
  Vascular::DeliveryList& outside = _pVascular->getDeliveryList();
  outside.push_back(new Delivery(_time, Pos2D(0, 0), Delivery::DELIVERY_EXT, grid));
  outside.back()->setNumExtDelivery((1.0 - _PARAM(DDTS_doseFraction)) * _PARAM(DDTS_particleDoseZere) - taken);
}

void YbSimulation::placeDeliveryDose(int n)
{
  YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  const long long attempts = 10LL * dim.x * dim.y;
  int remaining = n;
  for (long long a = 0; a < attempts && remaining > 0; ++a)
  {
    Pos2D p;
    p.x = g_Rand.getInt(0, dim.x - 1);
    p.y = g_Rand.getInt(0, dim.y - 1);
    if (!grid.canAddDelivery(p) || !(grid.getCellDensity(p) < _areaThresholdCellDensity))
      continue;
    Delivery* d = new Delivery(_time, p, Delivery::DELIVERY_EXT, grid);
    _agents.deliveries.push_back(d);
    if (!grid.addAgent(d, p))
    {
      std::cout << "max Agents: " << grid.getMaxAgents() << std::endl;
      std::ostringstream text;
      text << "Attempt to add Delivery Agent to position " << p << ", which has no room.";
      throw std::runtime_error(text.str());
    }
    d->updateStatistics(_stats);
    --remaining;
  }
  if (remaining > 0)
  {
    std::cerr << "YbSimulation::addDeliveryDoseToGrid, couldn't add " << n << " delivery particles, with " << remaining
              << " delivery particles remaining to be added." << std::endl;
    throw std::runtime_error("Fatal error");
  }
}

// --- Molecular scale ---------------------------------------------------------

template <class F>
void YbSimulation::visitReceptorLists(F f)
{
  _agents.forEachReceptorList(
      [&f](auto& list)
      {
    for (Agent* a : list)
      f(a);
  });
}

void YbSimulation::solveMolecularScale(double dt, const StepSwitches& sw)
{
  YbGrid& grid = getCurrentGrid();
  _agents.forEachReceptorList([&](auto& list) { solveAll(list, grid, dt, _switches.odeSolver, sw); });
}

void YbSimulation::solveMolecularScaleAdaptive(double dt, const StepSwitches& sw)
{
  YbGrid& grid = getCurrentGrid();
  const OdeBlocks blocks = sw.odeBlocks();
  const auto solve = [&](Agent* a) { a->solveMolecularScaleAdaptive(grid, 0.0, dt, _switches.odeSolver, blocks); };
  for (Mac* a : _agents.macs)
    solve(a);
  // A T cell sharing a compartment with an agent solved before it was solved
  // together with that agent.
  _agents.forEachTcellList(
      [&solve](auto& list)
      {
    for (Agent* a : list)
      if (!a->getMolecularScaleSolved())
        solve(a);
  });
  visitReceptorLists([](Agent* a) { a->setMolecularScaleSolved(false); });
}

void YbSimulation::solveMolecularScaleTgfb(double dt, bool tgfbDepletion)
{
  AgentLists::fibroblastsOf(
      [&](auto& list)
      {
    for (auto* f : list)
      f->solveMolecularScale(getCurrentGrid(), 0.0, dt, _switches.odeSolver, tgfbDepletion);
      },
      _agents);
}

void YbSimulation::initMolecularTracking(const std::vector<unsigned long>& ids)
{
  visitReceptorLists(
      [&ids](Agent* a)
      {
    if (std::find(ids.begin(), ids.end(), static_cast<unsigned long>(a->getID())) != ids.end())
      a->setTrackMolecularDynamics(true);
  });
}

void YbSimulation::initMolecularTracking(double radius)
{
  if (radius == 0.0)
    return;
  const Pos2D dim = getCurrentGrid().getRange();
  const Pos2D center(dim.x / 2, dim.y / 2);
  visitReceptorLists(
      [&](Agent* a)
      {
    const double dx = a->getPosition().x - center.x;
    const double dy = a->getPosition().y - center.y;
    a->setTrackMolecularDynamics(radius >= std::sqrt(dx * dx + dy * dy));
  });
}

void YbSimulation::initMtbTracking()
{
  for (Mac* mac : _agents.macs)
  {
    MtbGroup* g = mac->getIntMtb();
    if (g->getCount(MtbStateDef::MTB_ACTIVE) > 0.0)
    {
      g->setMtbTracking(g->getMtbList(MtbStateDef::MTB_ACTIVE), true);
      g->setMtbTracking(g->getMtbList(MtbStateDef::MTB_DEAD), true);
    }
  }
  YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  Pos2D p;
  for (p.x = 0; p.x < dim.x; ++p.x)
    for (p.y = 0; p.y < dim.y; ++p.y)
    {
      MtbGroup* g = grid.getExtMtb(p);
      g->setMtbTracking(g->getMtbList(MtbStateDef::MTB_ACTIVE), true);
      g->setMtbTracking(g->getMtbList(MtbStateDef::MTB_DEAD), true);
    }
}
