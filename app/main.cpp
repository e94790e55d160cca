// simulator: start-up of the granuloma simulation.
//
// main runs in phases. Each later phase is a function of its own that takes
// the StartupArguments the argument block filled in:
//   1. version block, comparison precision, window system and application;
//   2. the argument block (processArguments): options, seed, parameter file;
//   3. building the model and the windows and copying the options into them;
//   4. the event loop, in window or script mode.

#include "app/platform.h"
#if !YB_LEGACY
#include "app/runmodel.h"
#endif
#include "app/startup.h"
#include "app/version.h"
#include "model/core/sigfigcmp.h"

#include <QApplication>

#include <clocale>
#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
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
  // Qt sets the process locale from the environment; numbers are read and
  // written in the C notation whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");

  StartupArguments args;
  if (std::optional<int> status = processArguments(argc, argv, args))
    return *status;

#if YB_LEGACY
  // The legacy model cannot run yet: start-up ends once the sampling record
  // is built from the command line.
  try
  {
    startupMtbStat(args);
  }
  catch (const std::exception& e)
  {
    std::cerr << e.what() << std::endl;
    return 1;
  }
  std::cerr << "*** ERROR: the legacy model cannot run yet: start-up ends once the parameters are read." << std::endl;
  return 1;
#else
  return runModel(app, args, argv[0]);
#endif
}
