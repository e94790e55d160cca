/*
 * Runs the program's start-up inside a test: it builds an argument vector, has it parsed, queues
 * the test's actions and then enters runModel, which hands back the exit status when the event
 * loop has ended.
 */
#include "tests/gui/windowstartup.h"

#include "app/maininterface.h"
#include "app/runmodel.h"
#include "app/startup.h"
#include "gui/mainwindow.h"

#include <QTest>
#include <QTimer>

const std::string WindowStartupTest::shippedParams = std::string(YB_SOURCE_DIR) + "/simulation/params.xml";

int WindowStartupTest::startUp(const std::vector<std::string>& options, const std::function<void(MainWindow&)>& drive)
{
  std::vector<std::string> text = {"simulator", shippedParams};
  text.insert(text.end(), options.begin(), options.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of text, so text must not grow or change from here on. The
  // closing null is not part of the count passed below.
  for (std::string& a : text)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  StartupArguments args;
  const std::optional<int> early = processArguments(static_cast<int>(text.size()), argv.data(), args);
  EXPECT_FALSE(early.has_value());
  if (early)
    return *early;
  // Queued before the loop exists, this fires once runModel runs it, when the main window pointer
  // is set. drive can be captured by reference because startUp does not return before then.
  QTimer::singleShot(0,
                     [&drive]
                     {
    drive(*MainWindow::_pMainWindow);
    // A failed assertion left drive early: end the loop now.
    if (testing::Test::HasFatalFailure())
      for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
  });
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
  // 180 seconds; the exit code 99 then marks a loop that had to be ended.
  fallback.start(180000);
  _window = nullptr;
  const int status = runModel(*static_cast<QApplication*>(QCoreApplication::instance()), args, "simulator");
  _window = MainWindow::_pMainWindow;
  return status;
}

Simulation& WindowStartupTest::simulation(MainWindow& w)
{
  return w.getInterface()->getSimulation();
}

void WindowStartupTest::activate(QWidget& window)
{
  window.raise();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}
