#include "model/state/ybsimulationversion.h"

#if !YB_LEGACY
#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"
#endif
#include "model/agent/delivery.h"
#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/core/rand.h"
#include "model/engine/ttest.h"
#include "model/engine/ybsimulation.h"
#if YB_LEGACY
#include "model/mtb/mtb.h"
#endif
#include "model/mtb/mtbgroup.h"
#include "model/state/archive.h"
#include "model/state/archivenumget.h"
#include "model/state/archivenumput.h"

#include <boost/archive/codecvt_null.hpp>

#include <boost/archive/archive_exception.hpp>

#include <algorithm>
#include <limits>
#include <istream>
#include <locale>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_set>

namespace
{
// Numbers never depend on the process locale: the classic locale, the
// library's pass-through conversion, and "inf"/"nan" for non-finite values.
template <class NumberFacet>
std::locale archiveLocale()
{
  const std::locale withCodecvt(std::locale::classic(), new boost::archive::codecvt_null<char>);
  return std::locale(withCodecvt, new NumberFacet);
}

// Puts the caller's locale back when the archive is gone (the archive's own
// destructor re-imbues the locale it found), also when an error leaves.
class StreamLocaleGuard
{
public:
  explicit StreamLocaleGuard(std::ios& stream) : _stream(stream), _saved(stream.getloc()) {}
  StreamLocaleGuard(const StreamLocaleGuard&) = delete;
  StreamLocaleGuard& operator=(const StreamLocaleGuard&) = delete;
  ~StreamLocaleGuard() { _stream.imbue(_saved); }

private:
  std::ios& _stream;
  std::locale _saved;
};

// The process-wide values a load replaces; put back unless the load succeeded.
class ProcessStateGuard
{
public:
  ProcessStateGuard()
    : _nextID(Agent::_nextID),
      _center(Agent::_center),
      _warningCount(MtbGroup::warningCount),
      _rand(g_Rand)
  {
  }
  ProcessStateGuard(const ProcessStateGuard&) = delete;
  ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;
  ~ProcessStateGuard()
  {
    if (_keep)
      return;
    Agent::_nextID = _nextID;
    Agent::_center = _center;
    MtbGroup::warningCount = _warningCount;
    g_Rand = _rand;
  }
  void keep() { _keep = true; }

private:
  std::uint64_t _nextID;
  Pos2D _center;
  int _warningCount;
  Rand _rand;
  bool _keep = false;
};

#if YB_LEGACY
// A legacy state keeps no drug entries per bacterium: there they hold
// nothing of their own (no resistance, no pumps), so every bacterium read
// takes fresh ones, one per drug record, as it held when it was saved.
void giveBacteriaTheirDrugEntries(YbSimulation& model)
{
  YbGrid& grid = model.getCurrentGrid();
  const auto give = [&grid](MtbGroup* group)
  {
    if (!group)
      return;
    for (MtbStateDef::State s : {MtbStateDef::MTB_ACTIVE, MtbStateDef::MTB_DEAD})
      for (Mtb* m : group->getMtbList(s))
        grid.defineAntibioticConcentrationList(m->getAbxConcentrationList());
  };
  for (MtbGroup* group : grid.getExtMtbList())
    give(group);
  for (Mac* mac : model.getMacList())
    give(mac->getIntMtb());
}
#endif
}  // namespace

void YbSimulation::save(std::ostream& os) const
{
  StreamLocaleGuard locale(os);
  os.imbue(archiveLocale<ArchiveNumPut>());
  yb_archive::OArchive archive(os, boost::archive::no_codecvt);
  const YbSimulation& self = *this;
  archive << boost::serialization::make_nvp("YB", self);
}

void YbSimulation::readSavedState(std::istream& is, std::uintmax_t mostBytes)
{
  StreamLocaleGuard locale(is);
  is.imbue(archiveLocale<ArchiveNumGet>());
  yb_archive::IArchive archive(is, boost::archive::no_codecvt, mostBytes);
  archive >> boost::serialization::make_nvp("YB", *this);
  archive.finish();
  // A gzip file's check (its CRC and length) is only tested once its data
  // has been read to the end, which the archive never asks for.
  is.ignore(std::numeric_limits<std::streamsize>::max());
  if (is.bad())
    throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
}

YbSimulation* YbSimulation::newForLoad() const
{
  const YbGrid& grid = getCurrentGrid();
  // What the construction fixes; the file gives every switch.
  ModelSwitches built;
  built.randomizeGrowthRate = _switches.randomizeGrowthRate;
  built.mtbAsAgents = _switches.mtbAsAgents;
  built.useFba = _switches.useFba;
  built.useInterpolationLookup = _switches.useInterpolationLookup;
  built.immunoMod = _switches.immunoMod;
#if YB_LEGACY
  return new YbSimulation(grid.getRange(), static_cast<int>(grid.getMaxAgents()), built, _mtbStat);
#else
  return new YbSimulation(grid.getRange(), static_cast<int>(grid.getMaxAgents()), built, _growthRateSamples,
                          _biomassSamples, _reserveSamples);
#endif
}

void YbSimulation::load(std::istream& is, const std::function<void(const YbSimulation&)>& check,
                        std::uintmax_t mostBytes)
{
  ProcessStateGuard processState;
  std::unique_ptr<YbSimulation> loaded(newForLoad());
  // What a state does not carry ("TimePerStep", the accumulators, the
  // statuses after a short list) keeps this record's values.
  loaded->_stats = _stats;
#if YB_LEGACY
  loaded->_statsPrevious = _statsPrevious;
#endif
  try
  {
    loaded->readSavedState(is, mostBytes);
    loaded->timestepSync();
#if !YB_LEGACY
    loaded->rebuildFibroblastList();
#endif
    loaded->checkLoadedState();
#if YB_LEGACY
    giveBacteriaTheirDrugEntries(*loaded);
#endif
    if (check)
      check(*loaded);
  }
  catch (...)
  {
    loaded->deleteUnlistedAgents();
    throw;
  }
  takeLoaded(*loaded);
  processState.keep();
}

#if !YB_LEGACY
void YbSimulation::rebuildFibroblastList()
{
  // No list of fibroblasts is saved: take them from the current grid's slots.
  _agents.fibroblasts.clear();
  const YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  std::unordered_set<const Agent*> seen;
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
      for (unsigned k = 0; k < grid.getMaxAgents(); ++k)
      {
        Agent* agent = grid.getAgent(Pos2D(x, y), static_cast<int>(k));
        Fibroblast* fibroblast = dynamic_cast<Fibroblast*>(agent);
        if (fibroblast && seen.insert(fibroblast).second)
          _agents.fibroblasts.push_back(fibroblast);
      }
}
#endif

namespace
{
typedef std::unordered_set<const Agent*> AgentSet;

void requireOnGrid(const std::string& what, const Pos2D& p, const Pos2D& dim)
{
  statecheck::requireRange(what + " x", p.x, 0, dim.x - 1);
  statecheck::requireRange(what + " y", p.y, 0, dim.y - 1);
}

void requireStates(const std::string& what, int state, int nextState, int count)
{
  statecheck::requireRange(what + " state", state, 0, count - 1);
  statecheck::requireRange(what + " nextState", nextState, 0, count - 1);
}

// Every entry of a list: present, listed once, on the grid, its states in range.
template <class List, class CheckStates>
void checkList(const char* name, const List& list, const Pos2D& dim, AgentSet& listed, CheckStates checkStates)
{
  for (std::size_t i = 0; i < list.size(); ++i)
  {
    const std::string what = std::string(name) + " entry " + std::to_string(i);
    if (!list[i])
      throw InvalidSavedState(what + " is empty");
    if (!listed.insert(list[i]).second)
      throw InvalidSavedState(what + " is listed twice");
    requireOnGrid(what + " position", list[i]->getPosition(), dim);
    checkStates(*list[i], what);
  }
}

void checkMacStates(const Mac& mac, const std::string& what)
{
  requireStates(what, mac.getState(), mac.getNextState(), Mac::NSTATES);
}

template <class Cell>
void checkCellStates(const Cell& cell, const std::string& what)
{
  requireStates(what, cell.getState(), cell.getNextState(), Cell::STATE_COUNT);
}

// The slots only point at agents the lists own.
void checkSlotsListed(const char* label, const YbGrid& grid, const AgentSet& listed)
{
  const std::vector<Agent*>& slots = grid.getAgentSlots();
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i] && !listed.count(slots[i]))
      throw InvalidSavedState(std::string(label) + " _agents entry " + std::to_string(i) + " is in no agent list");
}

// Keeps the first of repeated or empty entries, so each agent is freed once.
template <class List>
void keepFirstEntries(List& list, AgentSet& listed)
{
  list.erase(
      std::remove_if(list.begin(), list.end(), [&listed](const Agent* a) { return !a || !listed.insert(a).second; }),
      list.end());
}
}  // namespace

void YbSimulation::checkLoadedState() const
{
  const Pos2D dim = getCurrentGrid().getRange();
  AgentSet listed;
  checkList("_macList", _agents.macs, dim, listed, checkMacStates);
#if !YB_LEGACY
  checkList("_dcellList", _agents.dcells, dim, listed,
            [](const DCellZere& cell, const std::string& what)
            {
    checkMacStates(cell, what);
    // -1 until the cell is stimulated.
    statecheck::requireRange(what + " _stressProfile", cell.getStressProfile(), -1, 2);
  });
#endif
  auto checkDelivery = [](const Delivery& d, const std::string& what)
  { requireStates(what, d.getState(), d.getNextState(), Delivery::NSTATES); };
  checkList("_deliveryList", _agents.deliveries, dim, listed, checkDelivery);
  checkList("_deliveryListQueue", _deliveryListQueue, dim, listed, checkDelivery);
  checkList("_tgamList", _agents.tgams, dim, listed, checkCellStates<Tgam>);
  checkList("_tregList", _agents.tregs, dim, listed, checkCellStates<Treg>);
  checkList("_tcytList", _agents.tcyts, dim, listed, checkCellStates<Tcyt>);
#if !YB_LEGACY
  checkList("fibroblasts", _agents.fibroblasts, dim, listed,
            [](const Fibroblast& f, const std::string& what)
            { requireStates(what, f.getState(), f.getNextState(), Fibroblast::NSTATES); });
#endif
  checkSlotsListed("CurrentGrid", getCurrentGrid(), listed);
  checkSlotsListed("NextGrid", getNextGrid(), listed);
}

void YbSimulation::deleteUnlistedAgents()
{
  AgentSet listed;
  _agents.forEach([&listed](auto& list) { keepFirstEntries(list, listed); });
  // Particles only, so after the particle list wherever it stands.
  keepFirstEntries(_deliveryListQueue, listed);
  for (const YbGrid* grid : {&getCurrentGrid(), &getNextGrid()})
    for (Agent* agent : grid->getAgentSlots())
      if (agent && listed.insert(agent).second)
        delete agent;
}

void YbSimulation::takeLoaded(YbSimulation& loaded)
{
  // Copying the statistics is the one step that may throw: do it first.
  _stats = loaded._stats;
#if YB_LEGACY
  _statsPrevious = loaded._statsPrevious;
#endif
  std::swap(_time, loaded._time);
  _grid.exchange(loaded._grid);
  AgentLists::inSavedOrder([](auto& mine, auto& theirs) { mine.swap(theirs); }, _agents, loaded._agents);
  _deliveryListQueue.swap(loaded._deliveryListQueue);
  _tgamListNew.swap(loaded._tgamListNew);
  _tcytListNew.swap(loaded._tcytListNew);
  _tregListNew.swap(loaded._tregListNew);
#if !YB_LEGACY
  _fibroblastListNew.swap(loaded._fibroblastListNew);
#endif
  _proliferationMap.swap(loaded._proliferationMap);
  std::swap(_pDiffusion, loaded._pDiffusion);
  std::swap(_pRecruitment, loaded._pRecruitment);
  std::swap(_pVascular, loaded._pVascular);
#if !YB_LEGACY
  std::swap(_pLymphatics, loaded._pLymphatics);
#endif
  // The outcome tests are not saved: this model keeps its own, without the
  // samples of the run it replaced.
  for (TTest* test : _pTTest)
    if (test)
      test->clearWindows();
  takeLoadedSettings(loaded);
  _caseatedCompartments.clear();
  _extMtbCompartments.clear();
}

void YbSimulation::takeLoadedSettings(const YbSimulation& loaded)
{
  _areaThresholdTNF = loaded._areaThresholdTNF;
  _areaThresholdCellDensity = loaded._areaThresholdCellDensity;
  _switches = loaded._switches;
#if YB_LEGACY
  _mtbStat = loaded._mtbStat;
#endif
}
