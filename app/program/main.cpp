// simulator: start-up of the granuloma simulation.
//
// main runs in phases. Each later phase is a function of its own that takes
// the StartupArguments the argument block filled in:
//   1. the file size limit, version block, comparison precision, window
//      system and application;
//   2. the argument block (processArguments): options, seed, parameter file;
//   3. building the model and the windows and copying the options into them;
//   4. the event loop, in window or script mode.

#include "app/common/filesizelimit.h"
#include "app/common/platform.h"
#include "app/program/runmodel.h"
#include "app/startup/startup.h"
#include "app/startup/version.h"
#include "model/core/sigfigcmp.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
  treatFileSizeLimitAsFullDisk();
  printVersion();

  // The run compares and rounds values to 7 significant figures.
  SigFigCmp::_sigfig = 7;
  SigFigCmp::_sigfigDecimalPlace = 6;

  chooseQtPlatform();
  provideRuntimeFolder();
  requestOpenGLFormat();
  // QApplication takes its own options out of argc and argv.
  QApplication app(argc, argv);
  if (platformCanDraw())
    keepFreedMemoryForDrawing();
  keepGraphicsDriverLoaded();
  // Qt sets the process locale from the environment; numbers are read and
  // written in the C notation whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");

  StartupArguments args;
  if (std::optional<int> status = processArguments(argc, argv, args))
    return *status;

  return runModel(app, args, argv[0]);
}
