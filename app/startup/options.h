#ifndef YB_APP_STARTUP_OPTIONS_H
#define YB_APP_STARTUP_OPTIONS_H

#include "model/core/edition.h"
#include "model/core/pos2d.h"

#include <boost/program_options/options_description.hpp>

#include <string>
#include <type_traits>

// One outcome test as the command line sets it up.
struct OutcomeTestSetting
{
  int method = 2;  // 0 area, 1 bacteria (Mtb), 2 none
  int samplePeriod = 1;
  int testPeriod = 144;
};

// Start-up settings filled from the command line. The bound members are
// assigned by the option library when the parsed values are stored; the rest
// are derived from the parsed values by the argument checks.
struct StartupSettings
{
  // Bound to options.
  unsigned long dim = 100;
  // Signed in the legacy edition, which refuses a negative method by its value.
  std::conditional_t<LEGACY_EDITION, int, unsigned int> diffusionMethod = 4;
  unsigned long odeSolverMethod = 4;
  int timeSteps = 0;
  int days = 200;
  std::string outputDir;
  int csvInterval = 0;
  int pngInterval = 0;
  int stateInterval = 0;
  int dumpGridsInterval = 0;
  std::string resolution = "512x512";
  std::string savedState;  // --load-state and --snapshot both write it
  unsigned int recruitmentMethod = 0;
  std::string lookupFile = "simulation/Lookup.txt.gz";
  unsigned int randGrowthSamples = 10;
  unsigned int biomassSamples = 10;
  unsigned int reserveSamples = 10;
  std::string antibiotics;
  int tnfDepletionTimeStep = -1;
  int il10DepletionTimeStep = -1;
#if !YB_LEGACY
  // The TGF-beta switches, the simulator's only.
  unsigned int tgfbrDynamics = 0;
  int tgfbDepletionTimeStep = -1;
#endif

  // Derived.
  Pos2D gridSize = Pos2D(100, 100);
  int resWidth = 0;
  int resHeight = 0;
  std::string inputFile;
  unsigned int commandLineSeed = 0;  // only meaningful with --seed
  OutcomeTestSetting outcomeTests[2];
};

// Help text of --odesolver: one line per ODE stepper method, '*' marking the
// embedded (adaptive) ones.
std::string odeSolverHelpText();

// Declares the program's options into group (captioned "Allowed options" by
// the caller), binding the settings that are written at parse time.
void addProgramOptions(boost::program_options::options_description& group, StartupSettings& settings);

// "Usage: <program> [options]", the option listing and a line end.
void printUsage(char* programName, boost::program_options::options_description& options);

// The one-line pointer to -h that follows most command-line errors.
void printShortUsage(std::string programName);

// What follows a command-line error: the one-line pointer to -h, or in the
// legacy edition the whole usage text. Each edition defines it
// (simulator/app/startup/, legacy/app/startup/).
void printUsageHint(char* programName, boost::program_options::options_description& options);

#endif
