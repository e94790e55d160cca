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

void reportBadEnding(const std::string& fileName)
{
  std::cerr << "Parameter file '" << fileName << "'"
            << (LEGACY_EDITION ? " does not end with .xml, .json or .info." : " does not end with .xml,") << std::endl;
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
      reportBadEnding(fileName);
      return 1;
    }
    return std::nullopt;
  }

  // Nobody could answer a dialog on a platform without a screen: treat it
  // as cancelled rather than wait for ever.
  QString chosen;
  if (platformCanDraw())
    chosen = QFileDialog::getOpenFileName(
        nullptr, QObject::tr("Load parameters"), QString(),
        QObject::tr(LEGACY_EDITION ? "XML Files (*.xml);;JSON Files (*.json);;INFO Files (*.info)"
                                   : "XML Files (*.xml)"));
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
  if constexpr (LEGACY_EDITION)
    reportBadEnding(fileName);
  else
    std::cerr << "Parameter file '" << fileName << "'"
              << " does not end with .xml." << std::endl;
  return 1;
}

// Reads the parameter file into the process-wide parameter set and checks it;
// every problem is reported on standard error before the load is refused.
void loadParameters(const std::string& fileName, StartupArguments& args)
{
  Params* params = ZereParam::getInstance(args._settings.gridSize);
  if (!loadParamFile(fileName, args._paramTree, *params, *args._paramFileHandler))
    throw std::runtime_error("Unable to get parameters from file, cannot continue...");
  warnOfParameters(*params, std::cerr);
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

std::optional<int> checkArguments(int argc, char** argv, StartupArguments& args)
{
  po::variables_map& values = args._values;
  StartupSettings& s = args._settings;

  po::positional_options_description positional;
  positional.add("input-file", -1);
  po::store(po::command_line_parser(argc, argv).options(args._options).positional(positional).run(), values);
  po::notify(values);

  s.gridSize = Pos2D(static_cast<int>(s.dim), static_cast<int>(s.dim));
  if (s.outputDir.empty())
    s.outputDir = "./";

  std::cout << "Command line grid size: "
            << "(" << s.gridSize.x << ", " << s.gridSize.y << ")" << std::endl;

  if (given(values, "version"))
    return 0;  // the version block is already out

  if (given(values, "help"))
  {
    printUsage(argv[0], args._options);
    return 0;
  }

  if (given(values, "adaptive") && given(values, "drug-delivery"))
  {
    std::cerr << "Both adaptive diffusion and drug delivery are specified, but are not compatible." << std::endl;
    std::cerr << "Adaptive diffusion assumes at most 2 agents per grid compartment, and only immune cell agents."
              << std::endl;
    std::cerr << "Drug delivery can have more than 2 agents per compartment and some will be drug delivery "
                 "agents, not immune cells."
              << std::endl;
    return 1;
  }

  if (given(values, "drug-delivery") && !given(values, "antibiotics-to-include"))
  {
    printError("drug delivery specified on the command line, but no antibiotics specified");
    return 1;
  }

  // Each name builds a drug record: refused here, before anything is read or written.
  try
  {
    antibioticNames(s.antibiotics);
  }
  catch (const std::runtime_error& e)
  {
    printError(e.what());
    printUsageHint(argv[0], args._options);
    return 1;
  }

  // The grid holds int coordinates, and an empty grid cannot be simulated.
  // The option library reads "-3" as a huge unsigned value; show what was typed.
  if (s.dim < 1 || s.dim > static_cast<unsigned long>(INT_MAX))
  {
    const long typed = static_cast<long>(s.dim);
    printError("dim of " + std::to_string(typed) + (typed < 1 ? " is < 1" : " is > " + std::to_string(INT_MAX)));
    printUsageHint(argv[0], args._options);
    return 1;
  }

  if (given(values, "seed"))
  {
    s.commandLineSeed = values["seed"].as<unsigned int>();
    g_Rand.setSeed(s.commandLineSeed);
  }
  else
    g_Rand.setSeed(createTimeSeed());

  if (std::optional<int> status = getParameterFileName(values, s.inputFile, args._paramFileHandler))
    return status;

  // The metabolic lookup table, before any model object exists; the reader
  // reads no parameter (the parameter file comes next).
  if (given(values, "mtb-as-agents") || given(values, "fba"))
  {
    MtbFba::readLookupTable(s.lookupFile);
    if (given(values, "interpolate-lookup"))
      MtbFba::requireInterpolationTable();
  }

  // A file that cannot be opened is reported by the reader.
  loadParameters(s.inputFile, args);

  // The legacy edition has one FFT method, the simulator two.
  if (s.diffusionMethod < 3 || s.diffusionMethod > (LEGACY_EDITION ? 5 : 6))
  {
    printError("Invalid Diffusion method: " + std::to_string(s.diffusionMethod));
    printUsageHint(argv[0], args._options);
    return 1;
  }

  const struct
  {
    const char* name;
    int value;
  } intervals[] = {
      {"csv", s.csvInterval}, {"png", s.pngInterval}, {"state", s.stateInterval}, {"dump grids", s.dumpGridsInterval}};
  for (const auto& interval : intervals)
  {
    if (interval.value < 0)
    {
      printError(std::string(interval.name) + " interval of " + std::to_string(interval.value) + " is < 0");
      printUsageHint(argv[0], args._options);
      return 1;
    }
  }

  // Pictures are rendered through OpenGL, which needs an X server.
  if (s.pngInterval > 0 && !platformCanDraw())
  {
    printError("PNG snapshots (--png-interval) need an X display, but none is available.");
    std::cerr << "Run the program under 'xvfb-run -a' to write pictures without a screen." << std::endl;
    return 1;
  }

  if (given(values, "output"))
  {
    std::error_code error;
    const std::filesystem::file_status named = std::filesystem::status(s.outputDir, error);
    if (!std::filesystem::is_directory(named))
    {
      // A name the system cannot look up (too long, a folder on its path
      // not searchable) may well exist.
      std::cerr << "Specified output directory '" << s.outputDir << "'"
                << (std::filesystem::exists(named)                          ? " is not a folder"
                    : named.type() == std::filesystem::file_type::not_found ? " does not exist"
                                                                            : " cannot be used: " + error.message())
                << std::endl;
      return 1;
    }
  }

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

  // A negative step count or day count would give a run that stops at once
  // with nonsense outputs.
  if (given(values, "timesteps") && s.timeSteps < 0)
  {
    printError("timesteps of " + std::to_string(s.timeSteps) + " is < 0");
    printUsageHint(argv[0], args._options);
    return 1;
  }
  if (s.days < 0)
  {
    printError("days of " + std::to_string(s.days) + " is < 0");
    printUsageHint(argv[0], args._options);
    return 1;
  }
  if (!given(values, "timesteps"))
  {
    const long long steps = 144LL * s.days;
    if (steps > INT_MAX)
    {
      printError("days of " + std::to_string(s.days) + " is > " + std::to_string(INT_MAX / 144));
      printUsageHint(argv[0], args._options);
      return 1;
    }
    s.timeSteps = static_cast<int>(steps);
  }

  if (_PARAM(Core_Tcell_proliferationTime) <= s.timeSteps && given(values, "drug-delivery"))
  {
    std::cerr << "Both T cell proliferation and drug delivery are specified, but are not compatible." << std::endl;
    std::cerr << "T cell proliferation does not take into account the agent crowding rules used for drug delivery,"
              << std::endl;
    std::cerr << "and a daughter T cell and a drug delivery agent can be added to a new grid compartment "
                 "independently,"
              << std::endl;
    std::cerr << "which could also violate the agent crowding rules." << std::endl;
    return 1;
  }

  const char* const testOptions[2] = {"test1", "test2"};
  for (int i = 0; i < 2; ++i)
  {
    if (!given(values, testOptions[i]))
      continue;
    if (std::optional<int> status = parseOutcomeTest(values[testOptions[i]].as<std::string>(), s.outcomeTests[i]))
      return status;
  }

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
