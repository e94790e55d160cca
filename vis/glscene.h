#ifndef YB_VIS_GLSCENE_H
#define YB_VIS_GLSCENE_H

#include <QString>

class DisplayCopy;

// What the visualisation window draws and reads: the display copy, the
// enabled layers (drawn into the current GL context) and the run's clock.
// The main interface is the one implementation.
class GLScene
{
public:
  virtual ~GLScene() = default;
  virtual const DisplayCopy& getDisplayCopy() const = 0;
  // Draws every enabled layer in the fixed order.
  virtual void visualize() = 0;
  // Wall-clock milliseconds the run has been running.
  virtual int getElapsedTime() const = 0;
  // "hh'h'mm'm'ss's - 'ddd'd'hh'h'mm'm'" of a time step and a clock.
  virtual QString getTimeStr(int timeStep, int elapsedMs) const = 0;
  // The slice the main window shows (its slice spin box); tracking an
  // agent asks for slice 1.
  virtual int getSlice() const { return 1; }
};

#endif
