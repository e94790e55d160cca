// The window tests' process: the OpenGL format and the QApplication are made
// once, as the program makes them, before any test runs.
#include "app/platform.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  provideRuntimeFolder();
  requestOpenGLFormat();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
