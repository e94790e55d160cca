/*
 * Starts the program in process and hands its main window to a test. startUp builds an argument
 * list, passes it through processArguments and runModel, and runs drive from a zero timer once
 * events are handled. The window is kept in MainWindow::_pMainWindow, which TearDown deletes.
 */
#include "tests/gui/mainwindowstartup.h"

#include "app/runmodel.h"
#include "app/startup.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <future>
#include <optional>

std::string shippedParams()
{
  return std::string(YB_SOURCE_DIR) + "/simulation/params.xml";
}

int MainWindowStartupTest::startUp(std::vector<std::string> options, const std::function<void(MainWindow&)>& drive)
{
  std::vector<std::string> text = {"simulator", shippedParams(), "--seed", "5"};
  text.insert(text.end(), options.begin(), options.end());
  // These pointers refer into text, so text must not change from here on.
  std::vector<char*> argv;
  for (std::string& a : text)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  StartupArguments args;
  const std::optional<int> early = processArguments(static_cast<int>(text.size()), argv.data(), args);
  EXPECT_FALSE(early.has_value());
  if (early)
    return *early;
  // Queued before runModel, which returns when the loop ends; the window pointer is read when the
  // timer fires.
  QTimer::singleShot(0, [&drive] { drive(*MainWindow::_pMainWindow); });
  QTimer fallback;
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout,
                   []
                   {
    ADD_FAILURE() << "the event loop did not end";
    for (QWidget* w : QApplication::topLevelWidgets())
      w->close();
    QCoreApplication::exit(99);
  });
  fallback.start(180000);
  _window = nullptr;
  const int status = runModel(*static_cast<QApplication*>(QCoreApplication::instance()), args, "simulator");
  _window = MainWindow::_pMainWindow;
  return status;
}

void MainWindowStartupTest::TearDown()
{
  delete MainWindow::_pMainWindow;
  _window = nullptr;
  GuiTest::TearDown();
}

QImage MainWindowStartupTest::onScreen(QWidget* w)
{
  return w->screen()->grabWindow(w->winId()).toImage();
}

bool MainWindowStartupTest::displayLockFree(Simulation& sim)
{
  auto taken = std::async(std::launch::async,
                          [&sim]
                          {
    sim.lock();
    sim.unlock();
  });
  const bool free = taken.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  // The future's destructor waits for its thread, so returning with it blocked would hang. The
  // caller must hold the lock here: it is released and retaken.
  if (!free)
  {
    // Let it finish once the GUI thread lets go, so nothing outlives the test.
    sim.unlock();
    taken.wait();
    sim.lock();
  }
  return free;
}
