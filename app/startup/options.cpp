/*
 * Declares the command line of the program and prints its help. addProgramOptions ties many
 * options to members of the settings object, which the option library fills once parsing is done;
 * the remaining options can only be looked up by name in the parsed result. Two options that
 * depend on the edition are added by helpers between the shared groups. printUsage prints what was
 * declared, so a new option shows up in the help without further work.
 */
#include "app/startup/options.h"

#include "app/startup/startupparts.h"
#include "gui/names/scalardatasetnames.h"

#include <boost/program_options/value_semantic.hpp>

#include <iostream>
#include <sstream>

namespace po = boost::program_options;

// Builds the list from a table in which the position is the method number shown for --odesolver,
// so reordering the names changes what the help promises for a number.
std::string odeSolverHelpText()
{
  static const char* const names[] = {
      "Forward Euler", "Euler Predictor-Corrector", "Runge-Kutta 2",        "Runge-Kutta 3",   "Runge-Kutta 4",
      "Heun-Euler",    "Runge-Kutta Cash-Karp",     "Runge-Kutta Fehlberg", "Bogacki-Shampine"};
  // Methods from this number on estimate their own error.
  const int firstEmbedded = 5;

  // The loop bound has to match the table. Index 4 gives "4 - Runge-Kutta 4" and index 5, the
  // first embedded one, "5 - Heun-Euler*".
  std::ostringstream os;
  os << "ODE Solver Method (* = embedded):\n";
  for (int n = 0; n < 9; ++n)
    os << n << " - " << names[n] << (n >= firstEmbedded ? "*" : "") << '\n';
  return os.str();
}

// The settings object is bound by address and written later, when the library's notify runs, so it
// must outlive the parsing. An option with a default is written even when it is absent from the
// command line, which overrides the initial value in StartupSettings; the two should be changed
// together. --timesteps has no default, so timeSteps stays 0 without it, while days becomes 200.
void addProgramOptions(po::options_description& group, StartupSettings& s)
{
  // The help strings built here are local and are passed on as C strings; that works because the
  // library copies each description into the option it creates.
  std::string datasetNames;
  getScalarDataSetNames(datasetNames);
  const std::string odeSolverHelp = odeSolverHelpText();
  const char* const outcomeTestHelp = "Enable outcome testing based on the granuloma area (%1,%2,%3)\n"
                                      "%1: 'm' for Mtb and 'a' for area\n%2: sample period\n%3: test period";

  // clang-format off
  group.add_options()
    ("help,h", "Help message")
    ("input-file,i", po::value<std::string>(), "Input file name")
    ("seed,s", po::value<unsigned int>())
    ("dim,d", po::value<unsigned long>(&s.dim)->default_value(100))
    ("diffusion", po::value(&s.diffusionMethod)->default_value(4), startupdetail::diffusionHelpText())
    ("odesolver", po::value<unsigned long>(&s.odeSolverMethod)->default_value(4), odeSolverHelp.c_str())
    ("timesteps,t", po::value<int>(&s.timeSteps),
       "Number of time steps to simulate\nTakes precedence over --days")
    ("days", po::value<int>(&s.days)->default_value(200), "Number of days to simulate")
    ("script,c", "Scripting mode")
    ("output,o", po::value<std::string>(&s.outputDir), "Output directory")
    ("csv-interval", po::value<int>(&s.csvInterval)->default_value(0),
       "CSV update interval (10 min timesteps)")
    ("png-interval", po::value<int>(&s.pngInterval)->default_value(0),
       "PNG snapshot interval (10 min timesteps)")
    ("state-interval", po::value<int>(&s.stateInterval)->default_value(0),
       "State snapshot interval (10 min timesteps)")
    ("dump-grids-interval", po::value<int>(&s.dumpGridsInterval)->default_value(0),
       "Dump grids interval (10 min timesteps): does the same as the gui Dump Grids button, on an interval")
    ("test1", po::value<std::string>(), outcomeTestHelp)
    ("test2", po::value<std::string>(), outcomeTestHelp)
    ("res,r", po::value<std::string>(&s.resolution)->default_value("512x512"),
       "Resolution of the OpenGL window")
    ("granuloma-visualization,g", po::value<std::string>(),
       ("granuloma visualization: \n" + datasetNames).c_str())
    ("border", "Draw granuloma border")
    ("load-state,l", po::value<std::string>(&s.savedState), "File name of saved state to load")
    ("snapshot", po::value<std::string>(&s.savedState),
       "Load a saved state, save a graphic snapshot and quit.\nArgument is the saved state to load.")
    ("recr", po::value<unsigned int>(&s.recruitmentMethod)->default_value(0),
       "recruitment:\n0 - probability\n1 - lymph node ode\n2 - lymph node abm")
    ("submodel-options-file", po::value<std::string>(),
       "The name of a file containing lymph abm run options.\n"
       "Ignored unless built and running with the lymph abm")
    ("tnfr-dynamics", "Use molecular level TNF/TNFR dynamics in the model")
    ("il10r-dynamics", "Use molecular level IL10/IL10R dynamics in the model");
  // The chain of calls is broken off here because tgfbrDynamics is not a member in the legacy
  // edition, so the option cannot be bound in shared code. Options are listed in the order they
  // are added, so the place of this call decides where it appears in the help. In the group that
  // follows, a name without a value is a plain switch that takes no argument and fills no setting.
  startupdetail::addTgfbrDynamicsOption(group, s);
  group.add_options()
    ("NFkB-dynamics", "Use molecular level intracellular NFkB dynamics in the model")
    ("rand-growth", "For mtb as numbers, randomize intra- and extra-cellular bacteria growth rates")
    ("mtb-as-agents", "Represent mtb as agents rather than as a floating point number")
    ("fba", "Use fba lookup table to determine growth rates for mtb-as-numbers")
    ("interpolate-lookup",
       "When use FBA (with agents or continuous Mtb) interpolated lookup table values instead of using "
       "nearest neighbor")
    ("fba-lookup-file", po::value<std::string>(&s.lookupFile)->default_value("simulation/Lookup.txt.gz"),
       "The file name of the file containing the fba lookup table")
    ("rand-growth-samples", po::value<unsigned int>(&s.randGrowthSamples)->default_value(10),
       "The number of samples to use for stats of random mtb growth rates")
    ("biomass-samples", po::value<unsigned int>(&s.biomassSamples)->default_value(10),
       "The number of samples to use for stats of mtb biomass values")
    ("reserve-samples", po::value<unsigned int>(&s.reserveSamples)->default_value(10),
       "The number of samples to use for stats of mtb reserve values")
    ("adaptive", "Use adaptive time-step dynamics")
    ("drug-dynamics", "Use drug dynamics in the model")
    ("antibiotics-to-include", po::value<std::string>(&s.antibiotics),
       "The antibiotics to be included in treatment, three letter abbreviations, comma separated, "
       "no spaces (ex: INH,RIF,MXF,GFX,LVX)")
    ("drug-delivery", "Use drug-delivery in the model")
    ("immuno-mod", "Use immuno-modulation in the model")
    ("m1m2-dynamics", "Use M1 and M2 dynamics for macrophages")
    ("Treg-induction", "Allow Tregs to be induced from Tgams in the model")
    ("tnf-depletion", po::value<int>(&s.tnfDepletionTimeStep)->default_value(-1),
       "The time step at which to stop secreting tnf, including by tnfr dynamics. -1: no depletion")
    ("il10-depletion", po::value<int>(&s.il10DepletionTimeStep)->default_value(-1),
       "The time step at which to stop secreting il10, including by il10r dynamics. -1: no depletion");
  // Broken off again for the edition's own depletion option, which is thereby listed after the TNF
  // and IL10 ones.
  startupdetail::addTgfbDepletionOption(group, s);
  group.add_options()
    ("ln-ode", po::value<std::string>(), "Lymph node application")
    ("ln-ode-temp", po::value<std::string>(), "Lymph node temp file")
    ("quiet,q", "Don't show any visualization windows")
    ("version,v", "Version number");
  // clang-format on
}

void printUsage(char* programName, po::options_description& options)
{
  // Streaming the description object prints the options added to it, with their defaults.
  std::cout << "Usage: " << programName << " [options]\n" << options << std::endl;
}

void printShortUsage(std::string programName)
{
  std::cout << std::endl << "Use '" << programName << " -h' for program options help." << std::endl << std::endl;
}
