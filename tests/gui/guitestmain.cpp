// The window tests' process: the OpenGL format and the QApplication are made
// once, as the program makes them, before any test runs.
#include "app/common/platform.h"
#include "tests/gui/testwatchdog.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  provideRuntimeFolder();
  requestOpenGLFormat();
  QApplication app(argc, argv);
  keepFreedMemoryForDrawing();
  keepGraphicsDriverLoaded();
  // A test normally takes seconds; the bound is generous for a loaded 2-core machine.
  const char* limit = std::getenv("YB_GUI_TEST_LIMIT");
  auto* watchdog = new TestWatchdog(std::chrono::seconds(limit != nullptr ? std::atoi(limit) : 240));
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  listeners.Append(watchdog);
  const int status = RUN_ALL_TESTS();
  // Its timer goes before the QApplication does.
  delete listeners.Release(watchdog);
  return status;
}
