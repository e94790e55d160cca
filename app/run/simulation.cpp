/*
 * Advances the model on a thread of its own and hands finished time steps to the display. Work
 * goes round as queued calls: step solves one time step on the model copy, then continueChain
 * clones the result into the display copy and posts the next step. A reader has to clear the
 * refresh flag before the next copy is published, so a slow reader holds the model back. A stop
 * condition, a stop request or a failure ends the chain, after which queueStep can start another
 * unless the run has failed.
 */
#include "app/run/simulation.h"

#include "model/agentbase/agent.h"
#include "model/engine/ybsimulation.h"
#include "model/mtb/mtbgroup.h"

#include <QMetaObject>
#include <QMutexLocker>

#include <algorithm>
#include <iostream>
#include <memory>
#include <stdexcept>

Simulation::Simulation(const Pos2D& dim, unsigned int maxAgents, bool fba, bool interpolateLookup, bool immunoMod,
                       bool randomizeGrowthRate, bool mtbAsAgents, const StatsSampleCounts& samples)
  : QThread(nullptr),
    _refresh(0),
    _displayTime(0),
    _displayValues(ProcessValues::current()),
    _pModelSimulation(nullptr),
    _pDisplaySimulation(nullptr),
    _delay(0),
    _stopRequested(false),
    _stopTimeStep(28800),
    _stopClearance(1),
    _chainAlive(false),
    _loadShown(false),
    _failed(false)
{
  // What the model's construction fixes; the parameter file's init gives the rest.
  ModelSwitches built;
  built.randomizeGrowthRate = randomizeGrowthRate;
  built.mtbAsAgents = mtbAsAgents;
  built.useFba = fba;
  built.useInterpolationLookup = interpolateLookup;
  built.immunoMod = immunoMod;
  buildCopies(dim, static_cast<int>(maxAgents), built, samples);
  // Queued slots run in the thread the object belongs to; without this move they would run in the
  // thread that built it instead of in the loop started by run().
  moveToThread(this);
}

Simulation::~Simulation()
{
  std::cout << "Simulation::~Simulation dtor start" << std::endl;
  delete _pModelSimulation;
  delete _pDisplaySimulation;
}

Simulation::StopReason Simulation::stopReason() const
{
  // A negative limit switches this test off. The time compared is that of the published copy, not
  // of the model.
  const int stopStep = _stopTimeStep.load();
  if (stopStep >= 0 && _displayTime.load() >= stopStep)
    return StopReason::TimeLimit;
  if (_stopClearance.load() == 0)
    return StopReason::None;
  const Stats& stats = _pModelSimulation->getStats();
  // Exact comparisons: a NaN in any of them keeps the run going.
  const bool cleared =
      stats.getTotExtMtb() == 0 && stats.getTotIntMtb() == 0 && stats.getTotTNF() < 2.220446049250313e-15;
  return cleared ? StopReason::Clearance : StopReason::None;
}

void Simulation::stop()
{
  QMutexLocker display(&_displayMutex);
  _stopRequested = true;
}

void Simulation::setTnfDepletionTimeStep(int step)
{
  QMutexLocker display(&_displayMutex);
  QMutexLocker model(&_modelMutex);
  _pModelSimulation->setTnfDepletionTimeStep(step);
  _pDisplaySimulation->setTnfDepletionTimeStep(step);
}

void Simulation::setIl10DepletionTimeStep(int step)
{
  QMutexLocker display(&_displayMutex);
  QMutexLocker model(&_modelMutex);
  _pModelSimulation->setIl10DepletionTimeStep(step);
  _pDisplaySimulation->setIl10DepletionTimeStep(step);
}

void Simulation::queueStep()
{
  if (_failed.load())
    return;
  // The exchange tests and sets the flag in one go, so two threads calling at once cannot both
  // post a step.
  if (!_chainAlive.exchange(true))
    QMetaObject::invokeMethod(this, "step", Qt::QueuedConnection);
}

void Simulation::endChain()
{
  _chainAlive.store(false);
}

void Simulation::fail(int timeStep, const std::string& what)
{
  // Only the first failure passes, so a later one neither replaces the text nor emits failed()
  // again.
  if (_failed.exchange(true))
    return;
  _failure = "*** ERROR: The run stopped after time step " + std::to_string(timeStep) + ": " + what;
  std::cerr << _failure << std::endl;
  endChain();
  emit failed();
}

void Simulation::run()
{
  queueStep();
  exec();
}

void Simulation::step()
{
  {
    QMutexLocker display(&_displayMutex);
    if (_failed.load())
    {
      endChain();
      return;
    }
    if (stopCondition())
    {
      display.unlock();
      endChain();
      emit stopConditionMet();
      return;
    }
  }
  int time = 0;
  try
  {
    QMutexLocker model(&_modelMutex);
    // Read before solving, so the failure text names the last completed step: if the step from 41
    // to 42 throws, it says 41.
    time = _pModelSimulation->getTime();
    _loadShown.store(false);
    _pModelSimulation->solve(stopCondition());
  }
  catch (const std::exception& e)
  {
    fail(time, e.what());
    return;
  }
  QMetaObject::invokeMethod(this, "continueChain", Qt::QueuedConnection);
}

void Simulation::publish()
{
  // Needs the display mutex held and the previous copy taken. The pointer is assigned anew, so a
  // reference to the display copy must not be kept beyond the lock.
  _pDisplaySimulation = _pModelSimulation->clone(_pDisplaySimulation);
  _displayTime.store(_pDisplaySimulation->getTime());
  _displayValues = ProcessValues::current();
  _refresh.store(1);
}

void Simulation::update()
{
  refreshDisplay(false);
}

void Simulation::continueChain()
{
  refreshDisplay(true);
}

void Simulation::refreshDisplay(bool inChain)
{
  QMutexLocker display(&_displayMutex);
  if (_failed.load())
  {
    endChain();
    return;
  }
  // The last copy has not been taken yet. Posting the same call again, rather than blocking, keeps
  // the event loop turning and the display mutex free for the reader.
  if (_refresh.load())
  {
    display.unlock();
    QMetaObject::invokeMethod(this, inChain ? "continueChain" : "update", Qt::QueuedConnection);
    return;
  }
  if (inChain && _loadShown.load())
  {
    // The chain's step was of the model a load replaced, and the loaded one
    // is shown already: the chain goes on with a step of it, so that no time
    // step is shown (and written) twice.
    display.unlock();
    QMetaObject::invokeMethod(this, "step", Qt::QueuedConnection);
    return;
  }
  // Evaluated before publish, so the display time is still the previous one. With a limit of 10,
  // the call that publishes step 10 sees 9 and posts another step, which finds 10 and ends the
  // chain without solving.
  const bool stopping = stopCondition();
  try
  {
    if (stopping)
      _pModelSimulation->performT_Test();
    publish();
  }
  catch (const std::exception& e)
  {
    display.unlock();
    fail(_pModelSimulation->getTime(), e.what());
    return;
  }
  emit updated();
  if (stopping)
    emit stopConditionMet();
  display.unlock();
  QThread::msleep(static_cast<unsigned long>(std::max(0, _delay.load())));
  if (stopping || _stopRequested || _failed.load())
  {
    // A chain still alive ends by itself in its next step.
    if (inChain)
      endChain();
    return;
  }
  // An update of its own (start-up, after a load) starts a chain only when
  // none is alive: a second one would step the model twice per copy.
  if (!inChain)
  {
    queueStep();
    return;
  }
  QMetaObject::invokeMethod(this, "step", Qt::QueuedConnection);
}

void Simulation::saveState(std::ostream& os) const
{
  // Holding the model mutex keeps a step from drawing on g_Rand and the other global values while
  // the display copy's values stand in for them.
  QMutexLocker display(&_displayMutex);
  QMutexLocker model(&_modelMutex);
  const ProcessValues kept = ProcessValues::current();
  _displayValues.install();
  try
  {
    _pDisplaySimulation->save(os);
  }
  catch (...)
  {
    kept.install();
    throw;
  }
  kept.install();
}

Simulation::ProcessValues Simulation::ProcessValues::current()
{
  return ProcessValues{g_Rand, Agent::_nextID, Agent::_center, MtbGroup::warningCount};
}

void Simulation::ProcessValues::install() const
{
  g_Rand = rand;
  Agent::_nextID = nextID;
  Agent::_center = center;
  MtbGroup::warningCount = warningCount;
}

void Simulation::loadState(std::istream& is, const LoadCheck& check, std::uintmax_t mostBytes)
{
  QMutexLocker model(&_modelMutex);
  _stopRequested = false;
  _pModelSimulation->load(is, check, mostBytes);
  {
    // A copy of the replaced model may still wait to be shown (a run paused
    // for the load); the loaded one is published in its place, at once.
    QMutexLocker display(&_displayMutex);
    _refresh.store(0);
    _loadShown.store(true);
  }
  // Called directly, not posted, so the loaded model is published on the caller's thread while the
  // model mutex still keeps step from solving.
  update();
}

QString Simulation::getTimeStr(int timeStep, int elapsedMs)
{
  // For 3723000 ms, 1 hour leaves 123000 ms, which gives 2 minutes and 3000 ms, so 01h02m03s.
  const int hours = elapsedMs / 3600000;
  const int minutes = (elapsedMs % 3600000) / 60000;
  const int seconds = (elapsedMs % 3600000 % 60000) / 1000;
  return QString("%1h%2m%3s - ")
             .arg(hours, 2, 10, QChar('0'))
             .arg(minutes, 2, 10, QChar('0'))
             .arg(seconds, 2, 10, QChar('0')) +
         getSimTimeStr(timeStep);
}

QString Simulation::getSimTimeStr(int timeStep)
{
  const int days = timeStep / 144;
  const int simHours = (timeStep % 144) / 6;
  const int simMinutes = (timeStep % 144 % 6) * 10;
  return QString("%1d%2h%3m")
      .arg(days, 3, 10, QChar('0'))
      .arg(simHours, 2, 10, QChar('0'))
      .arg(simMinutes, 2, 10, QChar('0'));
}
