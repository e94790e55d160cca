#ifndef YB_APP_STARTUP_STARTUP_H
#define YB_APP_STARTUP_STARTUP_H

#include "app/startup/options.h"
#include "app/startup/statssamplecounts.h"

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/variables_map.hpp>
#include <boost/property_tree/ptree.hpp>

#include <memory>
#include <optional>

class ParamFileHandler;

// What the argument block hands to the rest of start-up. It lives in main
// until main returns: the property tree is shared by reference with the
// model's initialisation and the windows, and the handler is kept for the
// whole run.
class StartupArguments
{
public:
  StartupArguments();
  ~StartupArguments();
  StartupArguments(const StartupArguments&) = delete;
  StartupArguments& operator=(const StartupArguments&) = delete;

  boost::program_options::options_description _options;
  boost::program_options::variables_map _values;  // flags are tested by presence here
  StartupSettings _settings;
  boost::property_tree::ptree _paramTree;
  std::unique_ptr<ParamFileHandler> _paramFileHandler;
};

// Parses and checks the command line, seeds g_Rand, then reads the parameter
// file into the process-wide parameter set and checks it. Messages go to
// standard output and standard error as the user should see them.
// Returns the process's exit status when start-up ends here (0 after
// --version or --help, 1 after any error), or nothing when it goes on.
// Needs the QApplication: without a parameter file name it asks in a dialog.
std::optional<int> processArguments(int argc, char** argv, StartupArguments& args);

// The counts of "rand-growth-samples", "biomass-samples" and "reserve-samples".
StatsSampleCounts startupSampleCounts(const StartupArguments& args);

#endif
