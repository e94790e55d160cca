#include "model/engine/ybsimulation.h"

#include "model/agent/agent.h"
#include "model/agent/dcellzere.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/delivery.h"
#include "model/agent/fibroblast.h"
#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/engine/ttest.h"
#include "model/mtb/mtbagentgroup.h"
#include "model/recruitment/lymphaticszere.h"
#include "model/recruitment/recruitmentbase.h"
#include "model/vascular/vascular.h"

#include <memory>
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

// Clones every agent of source into copies, in order (null stays null).
// Room is made first, so that no clone is ever left unlisted.
template <class T>
void cloneAll(const std::vector<T*>& source, std::vector<T*>& copies)
{
  copies.reserve(source.size());
  for (const T* agent : source)
    copies.push_back(agent ? static_cast<T*>(agent->clone()) : nullptr);
}

// Stores each clone in the slot of copyGrid where its source agent sits in
// sourceGrid, searching the compartment at the clone's position.
template <class T>
void placeAll(const std::vector<T*>& source, const std::vector<T*>& clones, const YbGrid& sourceGrid,
              YbGrid& copyGrid)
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

// What a copy is made of before any of it is installed: if making it fails,
// the target has not been touched. Whatever is left here when it goes out of
// scope (the staged objects after a failure, the target's old ones after
// success) is deleted with it.
struct YbSimulation::Staged
{
  MacList macs;
  DCellList dcells;
  DeliveryList deliveries;
  TgamList tgams;
  TregList tregs;
  TcytList tcyts;
  FibroblastList fibroblasts;
  std::unique_ptr<YbDiffusion> diffusion;
  std::unique_ptr<RecruitmentBase> recruitment;
  std::unique_ptr<Vascular> vascular;
  std::unique_ptr<TTest> tests[2];

  ~Staged()
  {
    deleteAll(macs);
    deleteAll(dcells);
    deleteAll(deliveries);
    deleteAll(tgams);
    deleteAll(tregs);
    deleteAll(tcyts);
    deleteAll(fibroblasts);
  }
};

YbSimulation::YbSimulation(const YbSimulation& other)
  : _time(other._time), _grid(other._grid), _areaThresholdTNF(other._areaThresholdTNF),
    _areaThresholdCellDensity(other._areaThresholdCellDensity), _pDiffusion(nullptr), _pTTest{nullptr, nullptr},
    _pRecruitment(nullptr), _pVascular(nullptr), _pLymphatics(nullptr),
    _randomizeGrowthRate(other._randomizeGrowthRate), _mtbAsAgents(other._mtbAsAgents), _useFba(other._useFba),
    _useInterpolationLookup(other._useInterpolationLookup), _stats(other._stats)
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
  stageCopies(*this, staged);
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

void YbSimulation::stageCopies(const YbSimulation& source, Staged& staged) const
{
  cloneAll(source._macList, staged.macs);
  cloneAll(source._dcellList, staged.dcells);
  cloneAll(source._deliveryList, staged.deliveries);
  cloneAll(source._tgamList, staged.tgams);
  cloneAll(source._tregList, staged.tregs);
  cloneAll(source._tcytList, staged.tcyts);
  cloneAll(source._fibroblastList, staged.fibroblasts);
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
  _macList.swap(staged.macs);
  _dcellList.swap(staged.dcells);
  _deliveryList.swap(staged.deliveries);
  _tgamList.swap(staged.tgams);
  _tregList.swap(staged.tregs);
  _tcytList.swap(staged.tcyts);
  _fibroblastList.swap(staged.fibroblasts);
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

  // The queued cells' drug states must point at this model's records, so the
  // queue is cloned once the grid holds them.
  std::unique_ptr<LymphaticsZere> lymphatics(source._pLymphatics ? source._pLymphatics->clone(this) : nullptr);
  delete _pLymphatics;
  _pLymphatics = lymphatics.release();

  repointDrugStates();
  copySettings(source);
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
  placeAll(source._macList, _macList, from, to);
  placeAll(source._dcellList, _dcellList, from, to);
  placeAll(source._deliveryList, _deliveryList, from, to);
  placeAll(source._tgamList, _tgamList, from, to);
  placeAll(source._tregList, _tregList, from, to);
  placeAll(source._tcytList, _tcytList, from, to);
  placeAll(source._fibroblastList, _fibroblastList, from, to);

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
  repointCells(_macList, records);
  repointCells(_dcellList, records);
  repointParticles(_deliveryList, records);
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

// The values copied as they stand: time, thresholds, switches, counters and
// the lists that are empty between steps.
void YbSimulation::copySettings(const YbSimulation& source)
{
  _time = source._time;
  _deliveryListQueue = source._deliveryListQueue;
  _tgamListNew = source._tgamListNew;
  _tcytListNew = source._tcytListNew;
  _tregListNew = source._tregListNew;
  _fibroblastListNew = source._fibroblastListNew;
  _proliferationMap = source._proliferationMap;
  _areaThresholdTNF = source._areaThresholdTNF;
  _areaThresholdCellDensity = source._areaThresholdCellDensity;
  _randomizeGrowthRate = source._randomizeGrowthRate;
  _mtbAsAgents = source._mtbAsAgents;
  _useFba = source._useFba;
  _useInterpolationLookup = source._useInterpolationLookup;
  _tnfrDynamics = source._tnfrDynamics;
  _nfkbDynamics = source._nfkbDynamics;
  _il10rDynamics = source._il10rDynamics;
  _tgfbrDynamics = source._tgfbrDynamics;
  _ddtsDynamics = source._ddtsDynamics;
  _immunoMod = source._immunoMod;
  _growthRateSamples = source._growthRateSamples;
  _biomassSamples = source._biomassSamples;
  _reserveSamples = source._reserveSamples;
  _tgammatransition = source._tgammatransition;
  _m1m2Dynamics = source._m1m2Dynamics;
  _adaptive = source._adaptive;
  _odeSolver = source._odeSolver;
  _tnfDepletionTimeStep = source._tnfDepletionTimeStep;
  _il10DepletionTimeStep = source._il10DepletionTimeStep;
  _tgfbDepletionTimeStep = source._tgfbDepletionTimeStep;
  _tcellRecruitmentBegun = source._tcellRecruitmentBegun;
  _tcellActualRecEnabled = source._tcellActualRecEnabled;
  _numMolecularPerDiffusion = source._numMolecularPerDiffusion;
  _numDiffusionPerAgent = source._numDiffusionPerAgent;
  _fibroblastProliferationBegun = source._fibroblastProliferationBegun;
}
