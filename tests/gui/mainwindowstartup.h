#ifndef YB_TESTS_GUI_MAINWINDOWSTARTUP_H
#define YB_TESTS_GUI_MAINWINDOWSTARTUP_H

#include "app/maininterface.h"
#include "app/simulation.h"
#include "gui/mainwindow.h"
#include "tests/gui/guitest.h"

#include <QImage>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

// The shipped parameter file.
std::string shippedParams();

// Start-up in process: processArguments and runModel on the shipped
// parameters (seed 5 and the options given), as main calls them; drive runs
// inside the event loop with the windows built. A fallback ends the loop
// should a test leave it running.
class MainWindowStartupTest : public GuiTest
{
protected:
  // Deletes the window of the start-up (the program keeps it to its end):
  // its view would quit the application when closed later, and a quit with
  // no event loop running ends every dialog of the next tests at once.
  void TearDown() override;

  // The program's exit status.
  int startUp(std::vector<std::string> options, const std::function<void(MainWindow&)>& drive);

  static Simulation& simulation(MainWindow& w) { return w.getInterface()->getSimulation(); }
  static std::string title(QWidget* w) { return w->windowTitle().toStdString(); }
  static std::string text(QPushButton* b) { return b->text().toStdString(); }
  // The window as the screen shows it (a widget grab would blend the view's
  // frame, whose alpha is not 1 where layers blend, over the background).
  static QImage onScreen(QWidget* w);

  // Whether another thread can take the display lock within two seconds.
  static bool displayLockFree(Simulation& sim);

  // The window of the last start-up, once its event loop has ended.
  MainWindow* _window = nullptr;
};

#endif
