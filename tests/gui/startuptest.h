#ifndef YB_TESTS_GUI_STARTUPTEST_H
#define YB_TESTS_GUI_STARTUPTEST_H

#include "gui/mainwindow.h"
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

// A click on the box's indicator (its centre may lie right of the text).
void clickCheckBox(QCheckBox* box);

// Start-up in process: processArguments and runModel on the shipped
// parameters (seed 5 unless the options give one, then the options), as
// main calls them; drive runs inside the event loop with the windows built.
// A fallback ends the loop should a test leave it running, and a fatal
// failure in drive ends it at once. The GUI settings file lives in a fresh
// folder of the test's own, never beside the test program.
class StartupTest : public GuiTest
{
protected:
  void SetUp() override;
  // Also deletes the window of the start-up (the program keeps it to its
  // end): its view would quit the application when closed later, and a quit
  // with no event loop running ends every dialog of the next tests at once.
  void TearDown() override;
  // The settings file that start-up reads and window mode writes.
  QString settingsFile() const;

  // The program's exit status; the window stays readable in _window until
  // the test ends.
  int startUp(std::vector<std::string> options, const std::function<void(MainWindow&)>& drive);

  static Simulation& simulation(MainWindow& w);
  static std::string title(QWidget* w);
  static std::string text(QPushButton* b);
  // The window as the screen shows it (a widget grab would blend the view's
  // frame, whose alpha is not 1 where layers blend, over the background).
  static QImage onScreen(QWidget* w);
  // Whether another thread can take the display lock within two seconds.
  static bool displayLockFree(Simulation& sim);

  MainWindow* _window = nullptr;
  QTemporaryDir _settingsFolder;
};

#endif
