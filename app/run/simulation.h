#ifndef YB_APP_RUN_SIMULATION_H
#define YB_APP_RUN_SIMULATION_H

#include "app/startup/statssamplecounts.h"
#include "model/core/pos2d.h"
#include "model/core/rand.h"
#include "vis/displaycopy.h"

#include <QMutex>
#include <QRecursiveMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

class YbSimulation;
struct ModelSwitches;

// The thread that runs the model. It owns the model copy, which only this
// thread advances (slot step), and the display copy, a deep clone that the
// GUI thread reads under lock() (published by slot update).
//
// Locks: the display mutex (lock/unlock) guards the display copy, the
// display time and generator state and the refresh flag; the model mutex is
// held around every change of the model. Whoever takes both takes the
// display mutex first (loadState, run on the GUI thread while it already
// holds the display mutex, is the one exception).
//
// Only one chain of step/update calls is alive at a time: queueStep posts a
// step only when no chain is running or waiting, so display copies and
// outputs never skip a time step.
class Simulation : public QThread, public DisplayCopy
{
  Q_OBJECT

public:
  // The switches in the order of the command line; both copies are built
  // with them in the model's own argument order.
  Simulation(const Pos2D& dim, unsigned int maxAgents, bool fba, bool interpolateLookup, bool immunoMod,
             bool randomizeGrowthRate, bool mtbAsAgents, const StatsSampleCounts& samples);
  ~Simulation() override;

  void lock() const override { _displayMutex.lock(); }
  void unlock() const override { _displayMutex.unlock(); }
  QRecursiveMutex& getModelMutex() const { return _modelMutex; }

  YbSimulation& getModelSimulation() { return *_pModelSimulation; }
  const YbSimulation& getModelSimulation() const { return *_pModelSimulation; }
  YbSimulation& getDisplaySimulation() { return *_pDisplaySimulation; }
  const YbSimulation& getDisplaySimulation() const override { return *_pDisplaySimulation; }
  int getDisplayTime() const override { return _displayTime.load(); }
  const Rand& getDisplayRand() const { return _displayValues.rand; }
  bool isRefreshPending() const { return _refresh.load() != 0; }
  void clearRefresh() { _refresh.store(0); }

  void setDelay(int ms) { _delay.store(ms); }
  int getDelay() const { return _delay.load(); }
  void setStopTimeStep(int step) { _stopTimeStep.store(step); }
  int getStopTimeStep() const { return _stopTimeStep.load(); }
  void setStopClearance(bool on) { _stopClearance.store(on ? 1 : 0); }
  bool getStopClearance() const { return _stopClearance.load() != 0; }
  bool isStopRequested() const { return _stopRequested; }
  // A step or an update is queued or running: a chain of steps is alive.
  bool isChainAlive() const { return _chainAlive.load(); }

  // Why the run stops now, if it does: the time-step limit reached, or (when
  // enabled) the infection cleared, no bacteria left and total TNF below ten
  // machine epsilons. The limit is told first when both hold.
  enum class StopReason
  {
    None,
    TimeLimit,
    Clearance
  };
  StopReason stopReason() const;
  bool stopCondition() const { return stopReason() != StopReason::None; }
  void stop();
  void setTnfDepletionTimeStep(int step);
  void setIl10DepletionTimeStep(int step);

  // Writes the display copy, with the generator state captured with it;
  // g_Rand is left as it was, also when the archive throws.
  void saveState(std::ostream& os) const;
  // Reads a state into the model copy and publishes it at once, in place of
  // a copy of the replaced model still waiting to be shown. The model is
  // replaced only when the load and its checks succeed; check (when given)
  // runs on the loaded model before it replaces the running one and refuses
  // it by throwing. mostBytes bounds what the stream can give (see YbSimulation::load).
  using LoadCheck = std::function<void(const YbSimulation&)>;
  void loadState(std::istream& is, const LoadCheck& check = LoadCheck(), std::uintmax_t mostBytes = UINTMAX_MAX);

  // Posts a step unless a chain of steps is already alive.
  void queueStep();

  // Run time then simulated time, e.g. "01h02m03s - 006d22h40m".
  static QString getTimeStr(int timeStep, int elapsedMs);
  // The simulated time alone, e.g. "006d22h40m".
  static QString getSimTimeStr(int timeStep);

  // Set when a step, publication or output failed; the run cannot go on.
  bool hasFailed() const { return _failed.load(); }
  const std::string& getFailure() const { return _failure; }
  // Records a failure of the run and stops it (no further step is queued).
  void fail(int timeStep, const std::string& what);

signals:
  void stopConditionMet();
  void updated();
  // A step, publication or output threw; the run has stopped.
  void failed();

public slots:
  void step();
  // Publishes the model to the display copy; starts a chain of steps unless
  // one is alive.
  void update();

private slots:
  // The update of a chain's step: continues that chain.
  void continueChain();

protected:
  void run() override;

private:
  // The process-wide values a saved state carries besides the model (the
  // generator, the next agent id, the centre, the bacteria warning count).
  // The model thread moves them on while a display copy waits to be saved,
  // so they are kept as they stood when the copy was made.
  struct ProcessValues
  {
    Rand rand;
    std::uint64_t nextID;
    Pos2D center;
    int warningCount;
    static ProcessValues current();
    void install() const;
  };

  // Builds the model copy and the display copy alike, the model copy first
  // (each edition's own: the legacy edition turns the counts into one
  // sampling record for both, see MtbStat).
  void buildCopies(const Pos2D& dim, int maxAgents, const ModelSwitches& built, const StatsSampleCounts& samples);
  bool stopConditionLocked() const;
  void publish();
  void refreshDisplay(bool inChain);
  void endChain();

  mutable QRecursiveMutex _displayMutex;
  mutable QRecursiveMutex _modelMutex;
  std::atomic<int> _refresh;
  std::atomic<int> _displayTime;
  ProcessValues _displayValues;
  YbSimulation* _pModelSimulation;
  YbSimulation* _pDisplaySimulation;
  std::atomic<int> _delay;
  bool _stopRequested;
  std::atomic<int> _stopTimeStep;
  std::atomic<int> _stopClearance;
  // True from the moment a step is posted until its chain ends.
  std::atomic<bool> _chainAlive;
  // Set by a load (its model is published at once), cleared by the next
  // step of the model, under the model mutex.
  std::atomic<bool> _loadShown;
  std::atomic<bool> _failed;
  std::string _failure;
};

#endif
