#ifndef YB_GUI_PARAMLOCKS_H
#define YB_GUI_PARAMLOCKS_H

#include "model/core/pos2d.h"

// What the parameter editor needs of the running simulation: its two locks
// and the grid size of its display copy. The simulation thread reads the
// live parameters during a step under the model lock, so every write into
// the live set holds both locks, the display lock first. The run control
// fulfils it; the editor itself stays free of the run control.
class ParamLocks
{
public:
  virtual ~ParamLocks() = default;
  // The display lock (recursive; the GUI thread holds it while a run is paused).
  virtual void lock() const = 0;
  virtual void unlock() const = 0;
  // The model lock (recursive), held by the simulation thread around each step.
  virtual void lockModel() const = 0;
  virtual void unlockModel() const = 0;
  // The size of the display copy's grid, read under the display lock.
  virtual Pos2D getGridSize() const = 0;
};

// Holds both locks for one scope: taken display lock first, then the model
// lock, and released in the same order.
class ParamWriteLock
{
public:
  explicit ParamWriteLock(const ParamLocks& locks) : _locks(locks)
  {
    _locks.lock();
    _locks.lockModel();
  }
  ~ParamWriteLock()
  {
    _locks.unlock();
    _locks.unlockModel();
  }
  ParamWriteLock(const ParamWriteLock&) = delete;
  ParamWriteLock& operator=(const ParamWriteLock&) = delete;

private:
  const ParamLocks& _locks;
};

#endif
