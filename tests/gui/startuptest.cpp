#include "tests/gui/startuptest.h"

#include "app/maininterface.h"
#include "app/runmodel.h"
#include "app/simulation.h"
#include "app/startup.h"
#include "gui/settingsfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>

const std::string shippedParams = std::string(YB_SOURCE_DIR) + "/simulation/params.xml";

void StartupTest::SetUp()
{
  ASSERT_TRUE(_settingsFolder.isValid());
  setSettingsFolder(_settingsFolder.path());
}

void StartupTest::TearDown()
{
  delete MainWindow::_pMainWindow;
  _window = nullptr;
  setSettingsFolder(QString());
  GuiTest::TearDown();
}

QString StartupTest::settingsFile() const
{
  return settingsFilePath();
}

void clickCheckBox(QCheckBox* box)
{
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

int StartupTest::startUp(std::vector<std::string> options, const std::function<void(MainWindow&)>& drive)
{
  std::vector<std::string> text = {"simulator", shippedParams};
  if (std::find(options.begin(), options.end(), "--seed") == options.end())
    text.insert(text.end(), {"--seed", "5"});
  text.insert(text.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& a : text)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  StartupArguments args;
  const std::optional<int> early = processArguments(static_cast<int>(text.size()), argv.data(), args);
  EXPECT_FALSE(early.has_value());
  if (early)
    return *early;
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
  fallback.start(180000);
  // A test may start the program more than once: one window at a time.
  delete MainWindow::_pMainWindow;
  _window = nullptr;
  const int status = runModel(*static_cast<QApplication*>(QCoreApplication::instance()), args, "simulator");
  // Closing the last window queued a quit for the loop that has just ended;
  // handled later it would end every event loop of the next tests at once.
  QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
  _window = MainWindow::_pMainWindow;
  return status;
}

Simulation& StartupTest::simulation(MainWindow& w)
{
  return w.getInterface()->getSimulation();
}

std::string StartupTest::title(QWidget* w)
{
  return w->windowTitle().toStdString();
}

std::string StartupTest::text(QPushButton* b)
{
  return b->text().toStdString();
}

QImage StartupTest::onScreen(QWidget* w)
{
  return w->screen()->grabWindow(w->winId()).toImage();
}

bool StartupTest::displayLockFree(Simulation& sim)
{
  auto taken = std::async(std::launch::async,
                          [&sim]
                          {
    sim.lock();
    sim.unlock();
  });
  const bool free = taken.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  if (!free)
  {
    // Let it finish once the GUI thread lets go, so nothing outlives the test.
    sim.unlock();
    taken.wait();
    sim.lock();
  }
  return free;
}
