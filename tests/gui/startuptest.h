#ifndef YB_TESTS_GUI_STARTUPTEST_H
#define YB_TESTS_GUI_STARTUPTEST_H

#include "gui/window/mainwindow.h"
#include "tests/gui/guitest.h"

#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QPushButton;
class Simulation;

// The shipped parameter file.
extern const std::string shippedParams;

// What became of the objects of one in-process start-up once runModel had
// returned, seen from outside it.
struct StartupEnd
{
  bool windowBuilt = false;
  bool windowDeleted = false;
  bool simulationDeleted = false;  // so the interface that owns it too
  bool windowBeforeSimulation = false;
  // When the main window went: whether the run's thread still ran and
  // whether another thread could take the display lock.
  bool threadRanAtWindowEnd = false;
  bool displayLockFreeAtWindowEnd = false;
  // Widgets made during the start-up that are still alive.
  int widgetsLeft = 0;
};

// A click on the box's indicator (its centre may lie right of the text).
void clickCheckBox(QCheckBox* box);

// Start-up in process: processArguments and runModel on the shipped
// parameters (seed 5 unless the options give one, then the options), as
// main calls them; drive runs inside the event loop with the windows built.
// A fallback ends the loop should a test leave it running, and a fatal
// failure in drive ends it at once. The GUI settings file lives in a fresh
// folder of the test's own, never beside the test program.
// Every start-up is checked to leave nothing behind: once its window was
// built, the thread ended and the display lock let go before the window was
// deleted, the interface after it, and no widget it made is left.
class StartupTest : public GuiTest
{
protected:
  void SetUp() override;
  void TearDown() override;
  // The settings file that start-up reads and window mode writes.
  QString settingsFile() const;

  // The program's exit status; what the start-up left is in _end (the window
  // is gone: a test reads what it needs in drive).
  int startUp(std::vector<std::string> options, const std::function<void(MainWindow&)>& drive);

  static Simulation& simulation(MainWindow& w);
  // A click on the check box in the title of the output group, its page
  // opened first.
  static void clickOutputGroup(MainWindow& w);
  static std::string title(QWidget* w);
  static std::string text(QPushButton* b);
  // The window as the screen shows it (a widget grab would blend the view's
  // frame, whose alpha is not 1 where layers blend, over the background).
  static QImage onScreen(QWidget* w);
  // Whether another thread can take the display lock within two seconds.
  static bool displayLockFree(Simulation& sim);

  StartupEnd _end;
  QTemporaryDir _settingsFolder;
};

#endif
