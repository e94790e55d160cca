#ifndef YB_APP_RUN_RUNCONTROL_H
#define YB_APP_RUN_RUNCONTROL_H

#include "model/core/edition.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>

#include <boost/property_tree/ptree_fwd.hpp>

#include <functional>
#include <stdexcept>
#include <string>

class MainInterface;
class Snapshot;
class YbSimulation;

// The run state of the program.
enum SimStatus
{
  SIM_RUNNING = 0,
  SIM_PAUSED = 1,
  SIM_STOPPED = 2
};

// A saved state that is not a whole, valid state file: names the file and
// why ("Cannot load saved state '<file>': <cause>").
class SavedStateUnreadable : public std::runtime_error
{
public:
  SavedStateUnreadable(const std::string& fileName, const std::string& cause);
  const std::string& cause() const { return _cause; }

private:
  std::string _cause;
};

// Run control without windows: the run state with its display lock, the
// refresh of each published display copy with the periodic outputs, the stop
// and the saved-state load. The main window builds on it.
//
// Lock invariant: once the run has first been switched to running, the GUI
// thread holds the display lock exactly while the state is paused or
// stopped.
class RunControl : public QObject
{
  Q_OBJECT

public:
  // The four output intervals, in time steps; 0 switches an output off.
  struct Intervals
  {
    int picture = 0;
    int csv = 0;
    int state = 0;
    int dumpGrids = 0;
  };

  // paramTree (kept by reference) is the run's parameter file: in the
  // simulator it gives the drug records' parameters again after a saved
  // state is loaded.
  RunControl(MainInterface* itfc, const boost::property_tree::ptree& paramTree);
  ~RunControl() override;

  SimStatus getStatus() const { return _status; }
  void switchStatus(SimStatus s);
  void toggleAnimation();

  // Ownership of the snapshot passes to the run control.
  void setSnapshot(Snapshot* snapshot);
  // The pictures, dumps and states that could not be written, over every
  // snapshot this run control has held.
  int getLostOutputs() const;
  Snapshot* getSnapshot() { return _pSnapshot; }
  void setIntervals(const Intervals& intervals) { _intervals = intervals; }
  void setQuitOnStop(bool on) { _quitOnStop = on; }
  bool quitsOnStop() const { return _quitOnStop; }
  // What a picture is taken of; none means pictures are not taken.
  void setPictureSource(std::function<QImage()> source) { _pictureSource = std::move(source); }
  // What the windows show of each published display copy (graphs, panels,
  // views), called with its time step under the display lock, before the
  // outputs. An error thrown there fails the run like a failed output.
  void setViewRefresh(std::function<void(int timeStep)> refresh) { _viewRefresh = std::move(refresh); }
  // What the windows show when the run stops, called under the display lock.
  void setStopViews(std::function<void()> views) { _stopViews = std::move(views); }

  // Runs change under both locks, the display lock first: how the GUI
  // changes what both model copies hold (seed, diffusion method).
  void underBothLocks(const std::function<void()>& change);

  // False for an interval below 1; true at every multiple of it (step 0
  // included) and, while stopped, at any step.
  bool isTimeForAction(int interval, int timeStep) const;

  // Loads a saved state (gzip or plain, told by its first bytes) into the
  // model and publishes it. The simulator's drug records then read their
  // parameters from the tree again; the legacy edition's state holds every
  // parameter its records use. The model stays as it was when the file cannot be
  // read, is not a valid state or holds another grid size. A file that
  // cannot be opened throws "Failed to open file '<name>'."; one that is not
  // a whole saved state (cut short, corrupt, a directory or another file
  // that is not a regular one, a failed gzip check, malformed, a count the
  // file cannot hold, the other program's state) throws
  // SavedStateUnreadable; another grid size throws the two dimension lines.
  void loadState(const std::string& fileName);

  // Ends the thread: releases the display lock, quits its loop and waits.
  void shutdown();

  // 0 after a normal run, 1 after a failed one.
  int getExitStatus() const { return _exitStatus; }

signals:
  // After every change of the run state.
  void statusChanged(SimStatus status);

public slots:
  // The refresh of a newly published display copy.
  void update();
  void updateViews() { update(); }
  void stop();
  void onFailed();

private:
  void writeOutputs(int t, bool skipWritten);
  void addRunTime();
  // After a saved state is loaded: the simulator's drug records read their
  // parameters from the tree again; the legacy edition's keep the state's.
  void reloadDrugParameters(YbSimulation& model) const;

  MainInterface* _pItfc;
  const boost::property_tree::ptree* _paramTree;
  SimStatus _status;
  bool _holdsLock;
  QElapsedTimer _runTime;
  Snapshot* _pSnapshot;
  Intervals _intervals;
  bool _quitOnStop;
  std::function<QImage()> _pictureSource;
  std::function<void(int)> _viewRefresh;
  std::function<void()> _stopViews;
  // The time step each output was last written for, so the stop writes the
  // last step's outputs once.
  int _lastWritten[4];
  int _lostOutputs = 0;
  int _exitStatus;
};

#endif
