/*
 * Drives a run from the GUI thread: it starts, pauses and stops the simulation, and on the
 * simulation's signals refreshes grids and views and writes the outputs that are due. Pausing
 * consists of keeping the display lock, and resuming of giving it back and queueing a step. Where
 * both locks are needed, the display lock is taken first and the model mutex second; another order
 * could deadlock. Errors thrown during a refresh or an output are handed to the simulation's fail,
 * and its failed signal leads to onFailed, which sets the exit status.
 */
#include "app/run/runcontrol.h"

#include "app/common/gzipfile.h"
#include "app/run/maininterface.h"
#include "app/run/simulation.h"
#include "app/run/snapshot.h"
#include "model/core/inputfile.h"
#include "model/engine/ybsimulation.h"
#include "model/state/statecheck.h"

#include <boost/archive/archive_exception.hpp>

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>

#include <filesystem>
#include <ios>
#include <sstream>
#include <stdexcept>

namespace
{
const char* const cutShort = "it is cut short, corrupt or not a saved state";
}  // namespace

RunControl::RunControl(MainInterface* itfc, const boost::property_tree::ptree& paramTree)
  : QObject(nullptr),
    _pItfc(itfc),
    _paramTree(&paramTree),
    _status(SIM_STOPPED),
    _holdsLock(false),
    _pSnapshot(nullptr),
    _quitOnStop(false),
    _lastWritten{-1, -1, -1, -1},
    _exitStatus(0)
{
  _runTime.start();
  Simulation& sim = _pItfc->getSimulation();
  // Slots run in the order they were connected, so the last display copy is refreshed before stop
  // ends the run.
  connect(&sim, &Simulation::stopConditionMet, this, &RunControl::updateViews);
  connect(&sim, &Simulation::stopConditionMet, this, &RunControl::stop);
  connect(&sim, &Simulation::updated, this, &RunControl::update);
  connect(&sim, &Simulation::failed, this, &RunControl::onFailed);
}

// The thread is ended before the snapshot goes. The interface is used here too, so it must outlive
// the run control.
RunControl::~RunControl()
{
  shutdown();
  delete _pSnapshot;
}

void RunControl::shutdown()
{
  Simulation& sim = _pItfc->getSimulation();
  // The lock goes first: a thread waiting for it could not reach the end of its loop, and wait()
  // would not return. Clearing the flag lets the destructor call this again after an explicit
  // shutdown.
  if (_holdsLock)
  {
    sim.unlock();
    _holdsLock = false;
  }
  if (sim.isRunning())
  {
    sim.quit();
    sim.wait();
  }
}

void RunControl::setSnapshot(Snapshot* snapshot)
{
  if (snapshot != _pSnapshot && _pSnapshot)
  {
    // The old snapshot's losses are added before it is deleted: 2 lost there and 1 in the new one
    // make getLostOutputs return 3.
    _lostOutputs += _pSnapshot->getLostOutputs();
    delete _pSnapshot;
  }
  _pSnapshot = snapshot;
}

int RunControl::getLostOutputs() const
{
  return _lostOutputs + (_pSnapshot ? _pSnapshot->getLostOutputs() : 0);
}

bool RunControl::isTimeForAction(int interval, int timeStep) const
{
  // This also keeps a zero interval away from the modulo below. With an interval of 10, step 20 is
  // due and step 23 is not, unless the run is stopped.
  if (interval < 1)
    return false;
  return timeStep % interval == 0 || _status == SIM_STOPPED;
}

void RunControl::addRunTime()
{
  _pItfc->addElapsedTime(static_cast<int>(_runTime.restart()));
}

void RunControl::switchStatus(SimStatus s)
{
  if (s == _status)
    return;
  Simulation& sim = _pItfc->getSimulation();
  if (s == SIM_RUNNING)
  {
    // A running thread means a resume, which needs the lock given back; otherwise this is the
    // first start.
    if (sim.isRunning())
    {
      if (_holdsLock)
      {
        sim.unlock();
        _holdsLock = false;
      }
    }
    else
      sim.start();
    // Restarted without adding the time, so a pause does not count as run time.
    _runTime.restart();
    sim.queueStep();
  }
  else if ((s == SIM_PAUSED || s == SIM_STOPPED) && _status == SIM_RUNNING && !_holdsLock)
  {
    // Taken on leaving the running state and kept. Going from paused to stopped does not come
    // here, so the lock is not taken twice.
    sim.lock();
    _holdsLock = true;
  }
  _status = s;
  emit statusChanged(s);
}

void RunControl::underBothLocks(const std::function<void()>& change)
{
  const Simulation& sim = _pItfc->getSimulation();
  DisplayLock display(sim);
  QMutexLocker model(&sim.getModelMutex());
  change();
}

void RunControl::toggleAnimation()
{
  switchStatus(_status == SIM_RUNNING ? SIM_PAUSED : SIM_RUNNING);
}

// Needs a snapshot, and the callers hold both locks. With skipWritten an output already written
// for step t is left out: after step 20 was written, a stop at 20 adds nothing, while a stop at 23
// writes each output whose interval is at least 1.
void RunControl::writeOutputs(int t, bool skipWritten)
{
  Simulation& sim = _pItfc->getSimulation();
  const int intervals[4] = {_intervals.picture, _intervals.csv, _intervals.state, _intervals.dumpGrids};
  for (int k = 0; k < 4; ++k)
  {
    if (!isTimeForAction(intervals[k], t) || (skipWritten && _lastWritten[k] == t))
      continue;
    switch (k)
    {
      case 0:
        if (_pictureSource)
          _pSnapshot->takePicture(t, _pictureSource(), -1, QString());
        break;
      case 1: _pSnapshot->takeSnapshot(sim.getDisplaySimulation()); break;
      case 2: _pSnapshot->takeStateSnapshot(t, sim); break;
      case 3: _pSnapshot->takeDumpGridsSnapshot(t, _pItfc); break;
    }
    _lastWritten[k] = t;
  }
}

void RunControl::update()
{
  Simulation& sim = _pItfc->getSimulation();
  // An earlier call may already have served this signal; without a pending refresh the same step
  // would be written again.
  if (!sim.isRefreshPending())
    return;
  sim.lock();
  sim.clearRefresh();
  int t = sim.getDisplayTime();
  try
  {
    _pItfc->updateGrids();
    if (_viewRefresh)
      _viewRefresh(t);
    addRunTime();
    if (_pSnapshot)
    {
      // This locker ends with its block, so on an error the model mutex is free before the handler
      // releases the display lock and reports the failure.
      QMutexLocker model(&sim.getModelMutex());
      t = sim.getDisplayTime();
      writeOutputs(t, false);
    }
  }
  catch (const std::exception& e)
  {
    sim.unlock();
    sim.fail(t, e.what());
    return;
  }
  sim.unlock();
}

void RunControl::stop()
{
  Simulation& sim = _pItfc->getSimulation();
  sim.lock();
  try
  {
    _pItfc->updateGrids();
    if (_stopViews)
      _stopViews();
  }
  catch (const std::exception& e)
  {
    sim.unlock();
    sim.fail(sim.getDisplayTime(), e.what());
    return;
  }
  sim.unlock();
  // Must come before the outputs: isTimeForAction accepts any step once the status is stopped. It
  // also takes the display lock again, and that one is kept.
  switchStatus(SIM_STOPPED);
  addRunTime();
  // The last step's outputs, whatever its step number, once.
  if (_pSnapshot && !sim.hasFailed())
  {
    const int t = sim.getDisplayTime();
    try
    {
      sim.lock();
      QMutexLocker model(&sim.getModelMutex());
      writeOutputs(t, true);
      model.unlock();
      sim.unlock();
    }
    catch (const std::exception& e)
    {
      sim.unlock();
      sim.fail(t, e.what());
      return;
    }
  }
  // Comes last, so that the event loop does not end before the final outputs are written.
  if (_quitOnStop)
    QCoreApplication::exit(_exitStatus);
}

void RunControl::onFailed()
{
  // Set before the status changes, so whoever hears statusChanged already reads the failed exit
  // status.
  _exitStatus = 1;
  switchStatus(SIM_STOPPED);
  if (_quitOnStop)
    QCoreApplication::exit(1);
}

SavedStateUnreadable::SavedStateUnreadable(const std::string& fileName, const std::string& cause)
  : std::runtime_error("Cannot load saved state '" + fileName + "': " + cause),
    _cause(cause)
{
}

void RunControl::loadState(const std::string& fileName)
{
  Simulation& sim = _pItfc->getSimulation();
  const Pos2D before = sim.getDisplaySimulation().getCurrentGrid().getRange();
  if (_status == SIM_RUNNING)
    switchStatus(SIM_PAUSED);
  if (std::filesystem::is_directory(fileName))
    throw SavedStateUnreadable(fileName, "it is a directory");
  if (namesNonRegularFile(fileName))
    throw SavedStateUnreadable(fileName, "it is not a regular file");
  std::uintmax_t mostBytes = 0;
  std::unique_ptr<std::istream> in = openMaybeGzipped(fileName, &mostBytes);
  if (!in)
    throw std::runtime_error("Failed to open file '" + fileName + "'.");
  // Handed to the simulation's loadState as a check on the loaded state, so another grid size is
  // refused by an exception from inside the load. A state of 50 by 50 does not fit a run of 100 by
  // 100.
  const auto sameSize = [&](const YbSimulation& loaded)
  {
    const Pos2D after = loaded.getCurrentGrid().getRange();
    if (after == before)
      return;
    std::ostringstream text;
    text << "Dimension mismatch loading state from file " << fileName << "." << std::endl
         << "The command line dimension is " << before << ", the loaded dimension is " << after << ".";
    throw std::runtime_error(text.str());
  };
  try
  {
    sim.loadState(*in, sameSize, mostBytes);
  }
  catch (const InvalidSavedState& e)
  {
    throw SavedStateUnreadable(fileName, e.what());
  }
  catch (const OtherProgramsState& e)
  {
    throw SavedStateUnreadable(fileName, e.what());
  }
  // The archive library's and the stream's own failures say only "input
  // stream error" (with whatever errno held): the file is not a whole state.
  catch (const boost::archive::archive_exception&)
  {
    throw SavedStateUnreadable(fileName, cutShort);
  }
  catch (const std::ios_base::failure&)
  {
    throw SavedStateUnreadable(fileName, cutShort);
  }
  {
    // The block frees the model mutex before update(), which takes the display lock first and then
    // this mutex. The antibiotic values are calculated after the drug parameters are reloaded, so
    // that they follow the reloaded ones.
    QMutexLocker model(&sim.getModelMutex());
    YbSimulation& m = sim.getModelSimulation();
    reloadDrugParameters(m);
    m.getCurrentGrid().calculateAntibioticPmats(m.getDiffusion());
  }
  update();
}
