#include "model/engine/ybsimulation.h"

#include "model/agentbase/agent.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/engine/agentassign.h"
#include "model/engine/listedagents.h"
#include "model/engine/ttest.h"
#include "model/mtb/mtbagentgroup.h"
#include "model/recruitment/recruitmentbase.h"
#include "model/vascular/vascular.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

namespace
{
template <class T>
void deleteAll(std::vector<T*>& list)
{
  for (T* agent : list)
    delete agent;
  list.clear();
}

void clearSlots(YbGrid& grid)
{
  const Pos2D& dim = grid.getRange();
  const int slots = static_cast<int>(grid.getMaxAgents());
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
      for (int k = 0; k < slots; ++k)
        grid.setAgent(Pos2D(x, y), k, nullptr);
}

// The agent classes whose copy can be assigned into an existing agent of
// exactly the same class (see agentassign); any other pair is copied by
// clone. A class with an assign of its own is assigned by it.
template <class T, class = void>
struct hasOwnAssign : std::false_type
{
};
template <class T>
struct hasOwnAssign<T, std::void_t<decltype(std::declval<T&>().assign(std::declval<const T&>()))>> : std::true_type
{
};
template <class T>
bool assignsInPlace(const T& to, const T& from)
{
  return agentassign::bothExactly<T>(to, from);
}
template <class T>
void assignInPlace(T& to, const T& from)
{
  if constexpr (hasOwnAssign<T>::value)
    to.assign(from);
  else
    to = from;
}
bool assignsInPlace(const Mac& to, const Mac& from)
{
  return agentassign::macAssignsInPlace(to, from);
}
void assignInPlace(Mac& to, const Mac& from)
{
  agentassign::assignMacInPlace(to, from);
}
// Particles are few; they are always cloned.
bool assignsInPlace(const Delivery&, const Delivery&)
{
  return false;
}
void assignInPlace(Delivery&, const Delivery&) {}

// fresh[i] becomes a clone of source[i] where copies has no agent at index i
// that can take source[i] in place (null stays null). Nothing else changes.
template <class T>
void stageAll(const std::vector<T*>& source, const std::vector<T*>& copies, std::vector<T*>& fresh)
{
  fresh.reserve(std::max(source.size(), copies.size()));
  for (std::size_t i = 0; i < source.size(); ++i)
  {
    const T* from = source[i];
    const bool reuse = from && i < copies.size() && copies[i] && assignsInPlace(*copies[i], *from);
    fresh.push_back(from && !reuse ? static_cast<T*>(from->clone()) : nullptr);
  }
}

// Makes copies a copy of source: the staged clones take their places, the
// other agents are assigned in place, and what copies held before and no
// longer holds is handed to fresh (to be freed with it).
template <class T>
void commitAll(const std::vector<T*>& source, std::vector<T*>& copies, std::vector<T*>& fresh)
{
  copies.reserve(source.size());
  for (std::size_t i = copies.size(); i < source.size(); ++i)
  {
    copies.push_back(fresh[i]);
    fresh[i] = nullptr;
  }
  for (std::size_t i = source.size(); i < copies.size(); ++i)
    fresh.push_back(copies[i]);
  copies.resize(source.size());
  for (std::size_t i = 0; i < source.size(); ++i)
  {
    if (fresh[i] || !source[i])
      std::swap(copies[i], fresh[i]);
    else
      assignInPlace(*copies[i], *source[i]);
  }
}

// Stores each clone in the slot of copyGrid where its source agent sits in
// sourceGrid, searching the compartment at the clone's position.
template <class T>
void placeAll(const std::vector<T*>& source, const std::vector<T*>& clones, const YbGrid& sourceGrid, YbGrid& copyGrid)
{
  const Pos2D& dim = sourceGrid.getRange();
  const int slots = static_cast<int>(sourceGrid.getMaxAgents());
  for (std::size_t i = 0; i < clones.size(); ++i)
  {
    if (!clones[i])
      continue;
    const Pos2D& p = clones[i]->getPosition();
    if (p.x < 0 || p.x >= dim.x || p.y < 0 || p.y >= dim.y)
      continue;
    for (int k = 0; k < slots; ++k)
    {
      if (sourceGrid.getAgent(p, k) == source[i])
      {
        copyGrid.setAgent(p, k, clones[i]);
        break;
      }
    }
  }
}
}  // namespace

// What a copy needs made before any of it is installed: clones of the
// agents the target cannot take in place (by list index) and the owned
// objects. If making them fails, the target has not been touched. Whatever
// is left here when it goes out of scope (the staged objects after a
// failure, the target's replaced ones after success) is deleted with it.
struct YbSimulation::Staged
{
  AgentLists agents;
  std::unique_ptr<YbDiffusion> diffusion;
  std::unique_ptr<RecruitmentBase> recruitment;
  std::unique_ptr<Vascular> vascular;
  std::unique_ptr<TTest> tests[2];

  ~Staged()
  {
    agents.forEach([](auto& list) { deleteAll(list); });
  }
};

YbSimulation::YbSimulation(const YbSimulation& other)
  : YbSimulationValues(other),
    _grid(other._grid),
    _stats(other._stats)
{
  // The grid pair's copy already made the groups and drug records; the rest
  // is what a clone into an existing model does.
  Staged staged;
  stageCopies(other, staged);
  try
  {
    commitCopy(other, staged);
  }
  catch (...)
  {
    deleteOwned();
    deleteAgents();
    throw;
  }
}

YbSimulation* YbSimulation::clone(YbSimulation* target) const
{
  if (!target)
    return new YbSimulation(*this);

  Staged staged;
  target->stageCopies(*this, staged);
  try
  {
    target->_grid.assign(_grid);
    target->commitCopy(*this, staged);
  }
  catch (...)
  {
    // Part of the copy is in place: keep the target destroyable and free of
    // anything that points into this model.
    target->deleteAgents();
    target->forgetAgentSlots();
    throw;
  }
  return target;
}

// Called on the model that receives the copy: only the source's agents
// that cannot be assigned into this model's agent at the same index are
// cloned here.
void YbSimulation::stageCopies(const YbSimulation& source, Staged& staged) const
{
  AgentLists::inSavedOrder([](const auto& from, const auto& copies, auto& fresh) { stageAll(from, copies, fresh); },
                           source._agents, _agents, staged.agents);
  if (source._pDiffusion)
    staged.diffusion.reset(source._pDiffusion->clone());
  if (source._pRecruitment && source._pRecruitment->getMethod() != RECR_LN_ABM)
    staged.recruitment.reset(source._pRecruitment->clone());
  if (source._pVascular)
    staged.vascular.reset(source._pVascular->clone());
  for (int i = 0; i < 2; ++i)
    if (source._pTTest[i])
      staged.tests[i].reset(source._pTTest[i]->clone());
}

// Installs the staged copies in this model, whose grid pair already holds
// the source's layers, groups and records (as its own copies).
void YbSimulation::commitCopy(const YbSimulation& source, Staged& staged)
{
  AgentLists::inSavedOrder([](const auto& from, auto& copies, auto& fresh) { commitAll(from, copies, fresh); },
                           source._agents, _agents, staged.agents);
  placeClones(source);

  YbDiffusion* diffusion = staged.diffusion.release();
  staged.diffusion.reset(_pDiffusion);
  _pDiffusion = diffusion;
  RecruitmentBase* recruitment = staged.recruitment.release();
  staged.recruitment.reset(_pRecruitment);
  _pRecruitment = recruitment;
  Vascular* vascular = staged.vascular.release();
  staged.vascular.reset(_pVascular);
  _pVascular = vascular;
  for (int i = 0; i < 2; ++i)
  {
    TTest* test = staged.tests[i].release();
    staged.tests[i].reset(_pTTest[i]);
    _pTTest[i] = test;
  }

  repointDrugStates();
  copySettings(source);
  copyEditionParts(source);
  _stats = source._stats;
}

// Every agent slot of both grids comes from the copy's own agents: slots
// are cleared, the clones placed in the current grid, and the next grid
// given the same slots.
void YbSimulation::placeClones(const YbSimulation& source)
{
  const YbGrid& from = source.getCurrentGrid();
  YbGrid& to = getCurrentGrid();
  clearSlots(to);
  AgentLists::inSavedOrder([&](const auto& sourceList, const auto& clones) { placeAll(sourceList, clones, from, to); },
                           source._agents, _agents);

  YbGrid& next = getNextGrid();
  const Pos2D& dim = to.getRange();
  const int slots = static_cast<int>(to.getMaxAgents());
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
      for (int k = 0; k < slots; ++k)
        next.setAgent(Pos2D(x, y), k, to.getAgent(Pos2D(x, y), k));
}

namespace
{
// A macrophage's own drug states and those of the particles and bacteria it holds.
template <class T>
void repointCells(const std::vector<T*>& cells, const std::vector<AntibioticSimulationGrid*>& records)
{
  for (T* cell : cells)
    if (cell)
      cell->updateAntibioticConcentrationLists(records);
}

void repointParticles(const std::vector<Delivery*>& particles, const std::vector<AntibioticSimulationGrid*>& records)
{
  for (Delivery* d : particles)
    if (d)
      d->updateAllDeliveryIntervalAbxConcList(records);
}
}  // namespace

// The clones' drug states still point at the source's drug records.
void YbSimulation::repointDrugStates()
{
  const std::vector<AntibioticSimulationGrid*>& records = getCurrentGrid().getAntibioticSimulationGridList();
  repointCells(_agents.macs, records);
  AgentLists::dendriticCellsOf([&records](const auto& cells) { repointCells(cells, records); }, _agents);
  repointParticles(_agents.deliveries, records);
  if (_pVascular)
  {
    repointParticles(_pVascular->getDeliveryList(), records);
    repointParticles(_pVascular->getIntDeliveryList(), records);
  }
  // Bacteria kept as agents carry drug entries of their own; without drug
  // records they hold none.
  if (records.empty())
    return;
  const YbGrid& grid = getCurrentGrid();
  for (int x = 0; x < grid.getRange().x; ++x)
    for (int y = 0; y < grid.getRange().y; ++y)
      if (MtbGroup* group = grid.getExtMtb(Pos2D(x, y)))
        MtbAgentGroup::repointDrugEntries(*group, records);
}

void YbSimulation::forgetAgentSlots()
{
  clearSlots(getCurrentGrid());
  clearSlots(getNextGrid());
}

// The values copied as they stand (YbSimulationValues).
void YbSimulation::copySettings(const YbSimulation& source)
{
  static_cast<YbSimulationValues&>(*this) = source;
}
