#include "model/state/ybsimulationversion.h"

#include "model/core/rand.h"
#include "model/engine/listedagents.h"  // deleteUnlistedAgents walks every list
#include "model/engine/ttest.h"
#include "model/engine/ybsimulation.h"
#include "model/mtb/mtbgroup.h"
#include "model/state/archive.h"
#include "model/state/archivenumget.h"
#include "model/state/archivenumput.h"
#include "model/state/loadedlistcheck.h"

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
  try
  {
    archive >> boost::serialization::make_nvp("YB", *this);
    archive.finish();
    // A gzip file's check (its CRC and length) is only tested once its data
    // has been read to the end, which the archive never asks for.
    is.ignore(std::numeric_limits<std::streamsize>::max());
    if (is.bad())
      throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
  }
  catch (...)
  {
    _grid.freeUnlistedDrugRecords(archive.drugRecords());
    throw;
  }
  if (_grid.freeUnlistedDrugRecords(archive.drugRecords()) > 0)
    throw InvalidSavedState("a drug entry names a drug record that no _antibioticSimulationGridList holds");
}

YbSimulation* YbSimulation::newForLoad() const
{
  // What the construction fixes; the file gives every switch.
  ModelSwitches built;
  built.randomizeGrowthRate = _switches.randomizeGrowthRate;
  built.mtbAsAgents = _switches.mtbAsAgents;
  built.useFba = _switches.useFba;
  built.useInterpolationLookup = _switches.useInterpolationLookup;
  built.immunoMod = _switches.immunoMod;
  return newOwnForLoad(built);
}

void YbSimulation::load(std::istream& is, const std::function<void(const YbSimulation&)>& check,
                        std::uintmax_t mostBytes)
{
  ProcessStateGuard processState;
  std::unique_ptr<YbSimulation> loaded(newForLoad());
  // What a state does not carry ("TimePerStep", the statuses after a short
  // list) keeps this record's values; but a step's samples are not in it:
  // the accumulators start empty, as in a model that was never run, so a
  // load into a running model gives the statistics of a resume.
  loaded->_stats = _stats;
  loaded->_stats.resetAgentStats();
  loaded->copyOwnStatsFrom(*this);
  try
  {
    loaded->readSavedState(is, mostBytes);
    loaded->timestepSync();
    loaded->rebuildUnsavedLists();
    loaded->checkLoadedState();
    loaded->completeOwnLoad();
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

namespace
{
using loadedlistcheck::AgentSet;
using loadedlistcheck::checkList;
using loadedlistcheck::checkMacStates;
using loadedlistcheck::requireStates;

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
  loadedlistcheck::checkOwnListsAfterMacs(*this, dim, listed);
  auto checkDelivery = [](const Delivery& d, const std::string& what)
  { requireStates(what, d.getState(), d.getNextState(), Delivery::NSTATES); };
  checkList("_deliveryList", _agents.deliveries, dim, listed, checkDelivery);
  checkList("_deliveryListQueue", _deliveryListQueue, dim, listed, checkDelivery);
  checkList("_tgamList", _agents.tgams, dim, listed, checkCellStates<Tgam>);
  checkList("_tregList", _agents.tregs, dim, listed, checkCellStates<Treg>);
  checkList("_tcytList", _agents.tcyts, dim, listed, checkCellStates<Tcyt>);
  loadedlistcheck::checkOwnListsAfterTcells(*this, dim, listed);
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
  copyOwnStatsFrom(loaded);
  std::swap(_time, loaded._time);
  _grid.exchange(loaded._grid);
  AgentLists::inSavedOrder([](auto& mine, auto& theirs) { mine.swap(theirs); }, _agents, loaded._agents);
  _deliveryListQueue.swap(loaded._deliveryListQueue);
  _tgamListNew.swap(loaded._tgamListNew);
  _tcytListNew.swap(loaded._tcytListNew);
  _tregListNew.swap(loaded._tregListNew);
  _proliferationMap.swap(loaded._proliferationMap);
  std::swap(_pDiffusion, loaded._pDiffusion);
  std::swap(_pRecruitment, loaded._pRecruitment);
  std::swap(_pVascular, loaded._pVascular);
  takeOwnLoaded(loaded);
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
}
