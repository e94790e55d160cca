#ifndef YB_VIS_DISPLAYCOPY_H
#define YB_VIS_DISPLAYCOPY_H

class YbSimulation;

// What the views may read of a running model: the display copy that the
// simulation thread publishes after each step, its time step, and the lock
// that guards both. Views read only while they hold the lock (it is
// recursive, and the GUI thread holds it anyway while a run is paused); they
// never reach the model copy and act on the run only through the run
// control.
class DisplayCopy
{
public:
  virtual ~DisplayCopy() = default;
  virtual void lock() const = 0;
  virtual void unlock() const = 0;
  virtual const YbSimulation& getDisplaySimulation() const = 0;
  virtual int getDisplayTime() const = 0;
};

// Holds a display copy's lock for one scope.
class DisplayLock
{
public:
  explicit DisplayLock(const DisplayCopy& copy) : _copy(copy) { _copy.lock(); }
  ~DisplayLock() { _copy.unlock(); }
  DisplayLock(const DisplayLock&) = delete;
  DisplayLock& operator=(const DisplayLock&) = delete;

private:
  const DisplayCopy& _copy;
};

#endif
