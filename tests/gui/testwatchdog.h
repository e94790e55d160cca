#ifndef YB_TESTS_GUI_TESTWATCHDOG_H
#define YB_TESTS_GUI_TESTWATCHDOG_H

#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Ends the window tests' process when one test runs over its limit, naming
// the test, the modal dialog that was open and every thread's stack (where
// gdb can attach). A hang then fails the run with what it waited on, instead
// of holding the X display until the whole run's own limit.
class TestWatchdog : public ::testing::EmptyTestEventListener
{
public:
  explicit TestWatchdog(std::chrono::seconds limit);
  ~TestWatchdog() override;
  TestWatchdog(const TestWatchdog&) = delete;
  TestWatchdog& operator=(const TestWatchdog&) = delete;

  void OnTestStart(const ::testing::TestInfo& test) override;
  void OnTestEnd(const ::testing::TestInfo& test) override;

private:
  void watch();
  // Called in the GUI thread: what modal widget is open, for the message.
  void noteModal();

  const std::chrono::seconds _limit;
  QTimer _modalPoll;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::string _test;
  std::string _modal;
  std::chrono::steady_clock::time_point _started;
  bool _running = false;
  bool _stop = false;
  std::thread _thread;
};

#endif
