#ifndef YB_TESTS_GUI_WINDOWSTARTUP_H
#define YB_TESTS_GUI_WINDOWSTARTUP_H

#include "tests/gui/guitest.h"

#include <functional>
#include <string>
#include <vector>

class MainWindow;
class Simulation;

// The program's own start-up, in process: processArguments and runModel on
// the shipped parameters, as main calls them. drive runs inside the event
// loop that start-up runs, with the windows built; a fallback ends the loop
// should a test leave it running.
class WindowStartupTest : public GuiTest
{
protected:
  static const std::string shippedParams;

  // Starts "simulator <shipped parameters> options...", returns the status.
  int startUp(const std::vector<std::string>& options, const std::function<void(MainWindow&)>& drive);

  static Simulation& simulation(MainWindow& w);
  // Makes the window the active one, so that application keys reach it.
  static void activate(QWidget& window);

  // The window the last start-up made (it outlives the loop).
  MainWindow* _window = nullptr;
};

#endif
