/*
 * Runs the program's real start-up inside the test process and checks how it ends. startUp builds
 * a command line, has it parsed and calls runModel; a timer hands the main window to the caller's
 * drive once the event loop turns, and a second one ends a loop that hangs. Meanwhile StartupWatch
 * follows the window and the simulation through an event filter, and its findings in _end are
 * checked after the loop. SetUp points the settings at a temporary folder, so start-ups do not
 * touch the user's own.
 */
#include "tests/gui/startuptest.h"

#include "app/run/maininterface.h"
#include "app/program/runmodel.h"
#include "app/run/simulation.h"
#include "app/startup/startup.h"
#include "gui/common/settingsfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopWidget>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTimer>
#include <QToolBox>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>

const std::string shippedParams = std::string(YB_SOURCE_DIR) + "/simulation/params.xml";

namespace
{
// Tries the lock from a second thread, since the question is whether others can take it. After a
// timeout the calling thread is taken to be the holder: it lets go, waits for the helper and locks
// again, so that it holds the lock on return as before. Without that, the future's destructor
// would wait forever.
bool lockFreeWithinTwoSeconds(Simulation& sim)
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

// Watches one start-up from outside: spots its main window as soon as the
// window receives an event (the interface and so the simulation are known by
// then) and notes when each is deleted.
class StartupWatch : public QObject
{
public:
  StartupWatch()
  {
    // The application's desktop widget, made on first use, lives as long as
    // the application does.
    QApplication::desktop();
    for (QWidget* w : QApplication::allWidgets())
      _before.insert(w);
    qApp->installEventFilter(this);
  }
  ~StartupWatch() override { qApp->removeEventFilter(this); }

  StartupEnd end() const
  {
    StartupEnd e = _end;
    e.windowBuilt = _window != nullptr;
    e.windowDeleted = _windowGone > 0;
    e.simulationDeleted = _simulationGone > 0;
    // The numbers are places in the order of deletion, 0 meaning not deleted: window 1 and
    // simulation 2 give true, the reverse false.
    e.windowBeforeSimulation = _windowGone > 0 && _simulationGone > _windowGone;
    for (QWidget* w : QApplication::allWidgets())
      e.widgetsLeft += _before.contains(w) ? 0 : 1;
    return e;
  }

protected:
  // Returns false on every path, so events reach their receivers unchanged. Only the first main
  // window is followed.
  bool eventFilter(QObject* receiver, QEvent*) override
  {
    if (_window)
      return false;
    auto* window = qobject_cast<MainWindow*>(receiver);
    if (!window)
      return false;
    _window = window;
    Simulation* sim = &window->getInterface()->getSimulation();
    // A direct connection runs the lambda during the deletion itself, while the state to be noted
    // still holds. It uses the captured simulation and not the window, whose MainWindow part is
    // already gone when destroyed is emitted.
    connect(
        window, &QObject::destroyed, this,
        [this, sim]
        {
      _windowGone = ++_deletions;
      _end.threadRanAtWindowEnd = sim->isRunning();
      _end.displayLockFreeAtWindowEnd = lockFreeWithinTwoSeconds(*sim);
        },
        Qt::DirectConnection);
    connect(
        sim, &QObject::destroyed, this, [this] { _simulationGone = ++_deletions; }, Qt::DirectConnection);
    return false;
  }

private:
  QSet<QWidget*> _before;
  MainWindow* _window = nullptr;
  int _deletions = 0;
  int _windowGone = 0;
  int _simulationGone = 0;
  StartupEnd _end;
};
}  // namespace

void StartupTest::SetUp()
{
  ASSERT_TRUE(_settingsFolder.isValid());
  setSettingsFolder(_settingsFolder.path());
}

void StartupTest::TearDown()
{
  setSettingsFolder(QString());
  GuiTest::TearDown();
}

QString StartupTest::settingsFile() const
{
  return settingsFilePath();
}

void clickCheckBox(QCheckBox* box)
{
  // Clicks near the left edge, on the indicator: a box stretched wider than its text does not
  // react in the empty part, where its centre may lie.
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

void StartupTest::clickOutputGroup(MainWindow& w)
{
  QToolBox* pages = w.ui().toolBoxSimulation;
  // The group can be clicked only on the visible page, so its page is brought up and laid out
  // before the position is measured.
  for (int i = 0; i < pages->count(); ++i)
    if (pages->widget(i)->isAncestorOf(w.ui().groupBoxOutput))
      pages->setCurrentIndex(i);
  settle();
  QGroupBox* group = w.ui().groupBoxOutput;
  // The group box does not offer the place of its check box publicly, so the option is filled in
  // by hand and the style is asked for the rectangle.
  QStyleOptionGroupBox option;
  option.initFrom(group);
  option.text = group->title();
  option.lineWidth = 1;
  option.textAlignment = group->alignment();
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
  option.state |= group->isChecked() ? QStyle::State_On : QStyle::State_Off;
  const QRect box = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, group);
  QTest::mouseClick(group, Qt::LeftButton, Qt::NoModifier, box.center());
}

int StartupTest::startUp(std::vector<std::string> options, const std::function<void(MainWindow&)>& drive)
{
  std::vector<std::string> text = {"simulator", shippedParams};
  if (std::find(options.begin(), options.end(), "--seed") == options.end())
    text.insert(text.end(), {"--seed", "5"});
  text.insert(text.end(), options.begin(), options.end());
  // The pointers lead into the strings of text, which must therefore stay unchanged until the
  // start-up is over.
  std::vector<char*> argv;
  for (std::string& a : text)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  StartupArguments args;
  const std::optional<int> early = processArguments(static_cast<int>(text.size()), argv.data(), args);
  EXPECT_FALSE(early.has_value());
  if (early)
    return *early;
  // A timer of this call's own: a start-up that ends before its event loop
  // leaves no drive behind for the next one.
  QTimer start;
  start.setSingleShot(true);
  QObject::connect(&start, &QTimer::timeout,
                   [&drive]
                   {
    drive(*MainWindow::_pMainWindow);
    // A failed assertion left drive early: end the loop now.
    if (testing::Test::HasFatalFailure())
      for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
  });
  // With no delay, it fires as soon as an event loop runs, which is when runModel has its window
  // up.
  start.start(0);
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
  int status = -1;
  {
    // Made before runModel, so that widgets already there are not counted as left over, and asked
    // only after it has returned.
    const StartupWatch watch;
    status = runModel(*static_cast<QApplication*>(QCoreApplication::instance()), args, "simulator");
    _end = watch.end();
  }
  // Closing the last window queued a quit for the loop that has just ended;
  // handled later it would end every event loop of the next tests at once.
  QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
  EXPECT_EQ(MainWindow::_pMainWindow, nullptr) << "the start-up deletes its main window";
  EXPECT_EQ(_end.widgetsLeft, 0) << "widgets of the start-up left alive";
  if (_end.windowBuilt)
  {
    EXPECT_TRUE(_end.windowDeleted);
    EXPECT_TRUE(_end.simulationDeleted) << "the interface is deleted";
    EXPECT_TRUE(_end.windowBeforeSimulation) << "the windows go before the interface they hold";
    EXPECT_FALSE(_end.threadRanAtWindowEnd) << "the thread ends before the windows go";
    EXPECT_TRUE(_end.displayLockFreeAtWindowEnd) << "the display lock is let go before the windows go";
  }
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
  // Takes what the screen shows at the window's place, so whatever covers it is in the picture
  // too.
  return w->screen()->grabWindow(w->winId()).toImage();
}

bool StartupTest::displayLockFree(Simulation& sim)
{
  return lockFreeWithinTwoSeconds(sim);
}
