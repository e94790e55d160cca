#include "app/startup/startup.h"

#include "app/common/platform.h"
#include "app/startup/startupparts.h"
#include "model/core/inputfile.h"
#include "model/core/rand.h"
#include "model/drugs/antibioticnames.h"
#include "model/mtb/mtbfba.h"
#include "model/params/lungparams.h"
#include "model/params/paramfilehandler.h"
#include "model/params/paramfileforms.h"
#include "model/params/paramwarnings.h"
#include "model/params/zereparam.h"

#include <QFile>
#include <QFileDialog>
#include <QObject>
#include <QString>

#include <boost/program_options/errors.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/positional_options.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>

namespace po = boost::program_options;

StartupArguments::StartupArguments() : _options("Allowed options")
{
  addProgramOptions(_options, _settings);
}

StartupArguments::~StartupArguments() = default;

namespace
{
bool given(const po::variables_map& values, const char* name)
{
  return values.count(name) > 0;
}

// A command-line error line, set off by an empty line before and after.
void printError(const std::string& text)
{
  std::cerr << std::endl << "*** ERROR: " << text << std::endl << std::endl;
}

// An error line followed by the usage hint: status 1.
int refuseWithHint(const std::string& text, StartupArguments& args, char* programName)
{
  printError(text);
  printUsageHint(programName, args._options);
  return 1;
}

void reportBadEnding(const std::string& fileName, const char* refusal)
{
  std::cerr << "Parameter file '" << fileName << "'" << refusal << std::endl;
}

// The parameter file named on the command line, or chosen in a dialog, and
// the handler that reads it. Returns the exit status when there is none usable.
std::optional<int> getParameterFileName(const po::variables_map& values, std::string& fileName,
                                        std::unique_ptr<ParamFileHandler>& handler)
{
  if (given(values, "input-file"))
  {
    fileName = values["input-file"].as<std::string>();
    const std::string::size_type dot = fileName.rfind('.');
    handler = paramFileHandlerFor(dot == std::string::npos ? fileName : fileName.substr(dot + 1));
    if (!handler)
    {
      reportBadEnding(fileName, startupdetail::typedEndingRefusal());
      return 1;
    }
    return std::nullopt;
  }

  // Nobody could answer a dialog on a platform without a screen: treat it
  // as cancelled rather than wait for ever.
  QString chosen;
  if (platformCanDraw())
    chosen = QFileDialog::getOpenFileName(nullptr, QObject::tr("Load parameters"), QString(),
                                          QObject::tr(startupdetail::paramFileDialogFilter()));
  if (chosen.isEmpty())
  {
    std::cerr << "Input file missing" << std::endl;
    return 1;
  }
  // The name as the file system spells it (a Latin-1 form of a UTF-8 name
  // would be another file).
  fileName = QFile::encodeName(chosen).toStdString();
  // The dialog's names need no dot before their ending.
  for (const std::string& ending : paramFileEndings())
    if (chosen.endsWith(QString::fromStdString(ending)) && (handler = paramFileHandlerFor(ending)))
      return std::nullopt;
  reportBadEnding(fileName, startupdetail::chosenEndingRefusal());
  return 1;
}

// Reads "%c,%d,%d" (method letter, sample period, test period) into test.
std::optional<int> parseOutcomeTest(const std::string& text, OutcomeTestSetting& test)
{
  char letter = 0;
  int samplePeriod = 0;
  int testPeriod = 0;
  if (std::sscanf(text.c_str(), "%c,%d,%d", &letter, &samplePeriod, &testPeriod) < 3)
  {
    std::cerr << "Please specify the outcome method, sample and test period (%c,%d,%d)" << std::endl;
    return 1;
  }
  if (samplePeriod < 1 || testPeriod < 1)
  {
    std::cerr << "Sample and test period should be positive integers" << std::endl;
    return 1;
  }
  if (letter == 'a')
    test.method = 0;
  else if (letter == 'm')
    test.method = 1;
  else
  {
    std::cerr << "Outcome method must be either area ('a') or mtb ('m')" << std::endl;
    return 1;
  }
  test.samplePeriod = samplePeriod;
  test.testPeriod = testPeriod;
  return std::nullopt;
}

// Stores the command line into the values and the bound settings, and
// derives the grid size and the default output directory from them.
void parseCommandLine(int argc, char** argv, StartupArguments& args)
{
  StartupSettings& s = args._settings;
  po::positional_options_description positional;
  positional.add("input-file", -1);
  po::store(po::command_line_parser(argc, argv).options(args._options).positional(positional).run(), args._values);
  po::notify(args._values);

  s.gridSize = Pos2D(static_cast<int>(s.dim), static_cast<int>(s.dim));
  if (s.outputDir.empty())
    s.outputDir = "./";
}

// The checks and steps after parsing, each in its own function below; each
// returns the exit status when start-up ends there, or nothing to go on.
using ArgumentCheck = std::optional<int> (*)(StartupArguments& args, char* programName);

std::optional<int> showGridSize(StartupArguments& args, char*)
{
  const StartupSettings& s = args._settings;
  std::cout << "Command line grid size: "
            << "(" << s.gridSize.x << ", " << s.gridSize.y << ")" << std::endl;
  return std::nullopt;
}

std::optional<int> endAfterVersion(StartupArguments& args, char*)
{
  if (given(args._values, "version"))
    return 0;  // the version block is already out
  return std::nullopt;
}

std::optional<int> endAfterHelp(StartupArguments& args, char* programName)
{
  if (!given(args._values, "help"))
    return std::nullopt;
  printUsage(programName, args._options);
  return 0;
}

std::optional<int> refuseAdaptiveWithDrugDelivery(StartupArguments& args, char*)
{
  if (!given(args._values, "adaptive") || !given(args._values, "drug-delivery"))
    return std::nullopt;
  std::cerr << "Both adaptive diffusion and drug delivery are specified, but are not compatible." << std::endl;
  std::cerr << "Adaptive diffusion assumes at most 2 agents per grid compartment, and only immune cell agents."
            << std::endl;
  std::cerr << "Drug delivery can have more than 2 agents per compartment and some will be drug delivery "
               "agents, not immune cells."
            << std::endl;
  return 1;
}

std::optional<int> checkDrugDeliveryHasAntibiotics(StartupArguments& args, char*)
{
  if (!given(args._values, "drug-delivery") || given(args._values, "antibiotics-to-include"))
    return std::nullopt;
  printError("drug delivery specified on the command line, but no antibiotics specified");
  return 1;
}

// Each name builds a drug record: refused here, before anything is read or written.
std::optional<int> checkAntibioticNames(StartupArguments& args, char* programName)
{
  try
  {
    antibioticNames(args._settings.antibiotics);
  }
  catch (const std::runtime_error& e)
  {
    return refuseWithHint(e.what(), args, programName);
  }
  return std::nullopt;
}

// The grid holds int coordinates, and an empty grid cannot be simulated.
// The option library reads "-3" as a huge unsigned value; show what was typed.
std::optional<int> checkDim(StartupArguments& args, char* programName)
{
  const unsigned long dim = args._settings.dim;
  if (dim >= 1 && dim <= static_cast<unsigned long>(INT_MAX))
    return std::nullopt;
  const long typed = static_cast<long>(dim);
  return refuseWithHint("dim of " + std::to_string(typed) +
                            (typed < 1 ? " is < 1" : " is > " + std::to_string(INT_MAX)),
                        args, programName);
}

std::optional<int> seedRandom(StartupArguments& args, char*)
{
  StartupSettings& s = args._settings;
  if (given(args._values, "seed"))
  {
    s.commandLineSeed = args._values["seed"].as<unsigned int>();
    g_Rand.setSeed(s.commandLineSeed);
  }
  else
    g_Rand.setSeed(createTimeSeed());
  return std::nullopt;
}

std::optional<int> findParameterFile(StartupArguments& args, char*)
{
  return getParameterFileName(args._values, args._settings.inputFile, args._paramFileHandler);
}

// The metabolic lookup table, before any model object exists; the reader
// reads no parameter (the parameter file comes next).
std::optional<int> readLookupTable(StartupArguments& args, char*)
{
  if (given(args._values, "mtb-as-agents") || given(args._values, "fba"))
  {
    MtbFba::readLookupTable(args._settings.lookupFile);
    if (given(args._values, "interpolate-lookup"))
      MtbFba::requireInterpolationTable();
  }
  return std::nullopt;
}

// Reads the parameter file into the process-wide parameter set and checks it;
// every problem is reported on standard error before the load is refused. A
// file that cannot be opened is reported by the reader.
std::optional<int> loadParameters(StartupArguments& args, char*)
{
  Params* params = ZereParam::getInstance(args._settings.gridSize);
  if (!loadParamFile(args._settings.inputFile, args._paramTree, *params, *args._paramFileHandler))
    throw std::runtime_error("Unable to get parameters from file, cannot continue...");
  warnOfParameters(*params, std::cerr);
  return std::nullopt;
}

std::optional<int> checkDiffusionMethod(StartupArguments& args, char* programName)
{
  if (startupdetail::diffusionMethodKnown(args._settings))
    return std::nullopt;
  return refuseWithHint("Invalid Diffusion method: " + std::to_string(args._settings.diffusionMethod), args,
                        programName);
}

std::optional<int> checkIntervals(StartupArguments& args, char* programName)
{
  const StartupSettings& s = args._settings;
  const struct
  {
    const char* name;
    int value;
  } intervals[] = {
      {"csv", s.csvInterval}, {"png", s.pngInterval}, {"state", s.stateInterval}, {"dump grids", s.dumpGridsInterval}};
  for (const auto& interval : intervals)
    if (interval.value < 0)
      return refuseWithHint(std::string(interval.name) + " interval of " + std::to_string(interval.value) + " is < 0",
                            args, programName);
  return std::nullopt;
}

// Pictures are rendered through OpenGL, which needs an X server.
std::optional<int> checkPicturesCanBeDrawn(StartupArguments& args, char*)
{
  if (args._settings.pngInterval <= 0 || platformCanDraw())
    return std::nullopt;
  printError("PNG snapshots (--png-interval) need an X display, but none is available.");
  std::cerr << "Run the program under 'xvfb-run -a' to write pictures without a screen." << std::endl;
  return 1;
}

std::optional<int> checkOutputDirectory(StartupArguments& args, char*)
{
  if (!given(args._values, "output"))
    return std::nullopt;
  const std::string& outputDir = args._settings.outputDir;
  std::error_code error;
  const std::filesystem::file_status named = std::filesystem::status(outputDir, error);
  if (std::filesystem::is_directory(named))
    return std::nullopt;
  // A name the system cannot look up (too long, a folder on its path not
  // searchable) may well exist.
  std::cerr << "Specified output directory '" << outputDir << "'"
            << (std::filesystem::exists(named)                          ? " is not a folder"
                : named.type() == std::filesystem::file_type::not_found ? " does not exist"
                                                                        : " cannot be used: " + error.message())
            << std::endl;
  return 1;
}

std::optional<int> checkResolution(StartupArguments& args, char*)
{
  StartupSettings& s = args._settings;
  if (std::sscanf(s.resolution.c_str(), "%dx%d", &s.resWidth, &s.resHeight) != 2)
  {
    std::cerr << "Invalid resolution specified" << std::endl;
    return 1;
  }
  // An OpenGL window needs at least one pixel each way.
  if (s.resWidth < 1 || s.resHeight < 1)
  {
    std::cerr << "Invalid resolution specified: " << s.resolution << " (width and height must be at least 1)"
              << std::endl;
    return 1;
  }
  return std::nullopt;
}

// A negative step count or day count would give a run that stops at once
// with nonsense outputs. Without --timesteps the days give the step count.
std::optional<int> checkRunLength(StartupArguments& args, char* programName)
{
  StartupSettings& s = args._settings;
  const bool stepsGiven = given(args._values, "timesteps");
  if (stepsGiven && s.timeSteps < 0)
    return refuseWithHint("timesteps of " + std::to_string(s.timeSteps) + " is < 0", args, programName);
  if (s.days < 0)
    return refuseWithHint("days of " + std::to_string(s.days) + " is < 0", args, programName);
  if (!stepsGiven)
  {
    const long long steps = 144LL * s.days;
    if (steps > INT_MAX)
      return refuseWithHint("days of " + std::to_string(s.days) + " is > " + std::to_string(INT_MAX / 144), args,
                            programName);
    s.timeSteps = static_cast<int>(steps);
  }
  return std::nullopt;
}

std::optional<int> refuseTcellProliferationWithDrugDelivery(StartupArguments& args, char*)
{
  const bool bothAsked =
      _PARAM(Core_Tcell_proliferationTime) <= args._settings.timeSteps && given(args._values, "drug-delivery");
  if (!bothAsked)
    return std::nullopt;
  std::cerr << "Both T cell proliferation and drug delivery are specified, but are not compatible." << std::endl;
  std::cerr << "T cell proliferation does not take into account the agent crowding rules used for drug delivery,"
            << std::endl;
  std::cerr << "and a daughter T cell and a drug delivery agent can be added to a new grid compartment "
               "independently,"
            << std::endl;
  std::cerr << "which could also violate the agent crowding rules." << std::endl;
  return 1;
}

std::optional<int> readOutcomeTests(StartupArguments& args, char*)
{
  const char* const testOptions[2] = {"test1", "test2"};
  for (int i = 0; i < 2; ++i)
  {
    if (!given(args._values, testOptions[i]))
      continue;
    if (std::optional<int> status =
            parseOutcomeTest(args._values[testOptions[i]].as<std::string>(), args._settings.outcomeTests[i]))
      return status;
  }
  return std::nullopt;
}

// In this order: what the user sees first, the information requests, the
// checks that need no file, the parameter file (and the lookup table before
// it), then the checks of the settings read with it.
constexpr ArgumentCheck argumentChecks[] = {
    showGridSize,
    endAfterVersion,
    endAfterHelp,
    refuseAdaptiveWithDrugDelivery,
    checkDrugDeliveryHasAntibiotics,
    checkAntibioticNames,
    checkDim,
    seedRandom,
    findParameterFile,
    readLookupTable,
    loadParameters,
    checkDiffusionMethod,
    checkIntervals,
    checkPicturesCanBeDrawn,
    checkOutputDirectory,
    checkResolution,
    checkRunLength,
    refuseTcellProliferationWithDrugDelivery,
    readOutcomeTests,
};

std::optional<int> checkArguments(int argc, char** argv, StartupArguments& args)
{
  parseCommandLine(argc, argv, args);
  for (ArgumentCheck check : argumentChecks)
    if (std::optional<int> status = check(args, argv[0]))
      return status;
  return std::nullopt;
}
}  // namespace

namespace
{
// Boost fills an option error's placeholders ("%value%") again and again until
// none is left, so an argument that itself holds one ("--seed=%value%") would
// never give its message. The texts go in with every '%' held aside and come
// back once the message is made.
std::string optionErrorText(po::error_with_option_name& e)
{
  struct Access : po::error_with_option_name
  {
    static std::map<std::string, std::string>& substitutions(po::error_with_option_name& error)
    {
      return error.*(&Access::m_substitutions);
    }
  };
  const char heldAside = '\x1f';
  for (auto& substitution : Access::substitutions(e))
    std::replace(substitution.second.begin(), substitution.second.end(), '%', heldAside);
  std::string text = e.what();
  std::replace(text.begin(), text.end(), heldAside, '%');
  return text;
}

int reportFailure(const std::string& what, char* programName, po::options_description& options)
{
  std::cerr << "Error processing arguments: " << what << std::endl;
  printUsageHint(programName, options);
  return 1;
}
}  // namespace

StatsSampleCounts startupSampleCounts(const StartupArguments& args)
{
  const StartupSettings& s = args._settings;
  return StatsSampleCounts{s.randGrowthSamples, s.biomassSamples, s.reserveSamples};
}

std::optional<int> processArguments(int argc, char** argv, StartupArguments& args)
{
  try
  {
    return checkArguments(argc, argv, args);
  }
  catch (po::error_with_option_name& e)
  {
    return reportFailure(optionErrorText(e), argv[0], args._options);
  }
  // The parameter file, an INFO file's #include or the lookup table cannot
  // be read, or is refused: no usage error.
  catch (const InputFileRefused& e)
  {
    printError(e.what());
    return 1;
  }
  catch (const std::exception& e)
  {
    return reportFailure(e.what(), argv[0], args._options);
  }
}
