/*
 * Ends the process when a test outlasts the limit. The test callbacks publish the running test and
 * its start time under _mutex and wake a watcher thread, which sleeps until that test's deadline
 * or the next change. A timer in the GUI thread notes the open modal dialog once a second, because
 * the watcher may not touch widgets itself.
 */
#include "tests/gui/testwatchdog.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

TestWatchdog::TestWatchdog(std::chrono::seconds limit) : _limit(limit)
{
  QObject::connect(&_modalPoll, &QTimer::timeout, [this] { noteModal(); });
  _modalPoll.start(1000);
  _thread = std::thread([this] { watch(); });
}

TestWatchdog::~TestWatchdog()
{
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stop = true;
  }
  _changed.notify_all();
  _thread.join();
}

void TestWatchdog::OnTestStart(const ::testing::TestInfo& test)
{
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _test = std::string(test.test_suite_name()) + "." + test.name();
    // A dialog noted during the previous test must not be reported for this one.
    _modal.clear();
    _started = std::chrono::steady_clock::now();
    _running = true;
  }
  _changed.notify_all();
}

void TestWatchdog::OnTestEnd(const ::testing::TestInfo&)
{
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _running = false;
  }
  _changed.notify_all();
}

void TestWatchdog::noteModal()
{
  std::string seen;
  if (QWidget* modal = QApplication::activeModalWidget())
  {
    seen = std::string(modal->metaObject()->className()) + " \"" + modal->windowTitle().toStdString() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      seen += ": " + box->text().toStdString();
  }
  std::lock_guard<std::mutex> lock(_mutex);
  _modal = seen;
}

void TestWatchdog::watch()
{
  std::unique_lock<std::mutex> lock(_mutex);
  while (!_stop)
  {
    if (!_running)
    {
      _changed.wait(lock);
      continue;
    }
    const auto deadline = _started + _limit;
    const std::string test = _test;
    // True means that something changed: stop, the test's end, or another test that began before
    // this thread woke. False means the deadline passed with the same test still running.
    if (_changed.wait_until(lock, deadline, [&] { return _stop || !_running || _test != test; }))
      continue;
    std::fprintf(stderr, "*** ERROR: %s ran over %lld s; modal dialog: %s\n", test.c_str(),
                 static_cast<long long>(_limit.count()), _modal.empty() ? "none" : _modal.c_str());
    std::fflush(stderr);
    // The stacks say what it waited on; no gdb (or no ptrace) just prints nothing.
    // gdb is our child, which the kernel's ptrace scope lets attach only when allowed.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const std::string gdb = "timeout 120 gdb -batch -nx -p " + std::to_string(getpid()) +
                            " -ex 'thread apply all bt 15' -ex 'thread apply 1 bt -40' 1>&2 2>/dev/null";
    if (std::system(gdb.c_str()) != 0)
      std::fprintf(stderr, "(no stacks: gdb could not attach)\n");
    std::fflush(stderr);
    // Leaves without running destructors or exit handlers, which could wait on the hung GUI thread
    // or try to join this one.
    std::_Exit(1);
  }
}
