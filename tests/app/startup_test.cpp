// The simulator's start-up as a user meets it: each case runs the built
// program without an X display and compares standard output, standard error
// and the exit status with what the user must see.

#include "tests/app/programrun.h"
#include "tests/app/runlines.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QtGlobal>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <boost/version.hpp>
#include <qwt_global.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace pt = boost::property_tree;

namespace
{
const std::string shippedParams = std::string(YB_SOURCE_DIR) + "/simulation/params.xml";
const std::string shippedLookup = std::string(YB_SOURCE_DIR) + "/simulation/Lookup.txt.gz";

// The shipped file draws the T-cell recruitment start from a range, and the
// model reports the range and the drawn step on standard output; the start-up
// checks here do not depend on them.
std::string withoutRecruitmentStart(const std::string& out)
{
  std::istringstream in(out);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("minTCell Rec Time: ", 0) != 0 && line.rfind("TCell Rec Time: ", 0) != 0)
      kept += line + "\n";
  return kept;
}

std::string readFile(const std::string& name)
{
  std::ifstream in(name, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

std::string repeatedText(const std::string& text, int times)
{
  std::string all;
  for (int i = 0; i < times; ++i)
    all += text;
  return all;
}

std::string versionBlock()
{
  return std::string("YB version: r4386\nState version: 4386\n") + "Boost version: " + BOOST_LIB_VERSION + "\n" +
         "Qt version: " + qVersion() + "\n" + "qwt version: " + QWT_VERSION_STR + "\n";
}

const std::string gridLine = "Command line grid size: (100, 100)\n";
const std::string shortUsage = "\nUse 'simulator -h' for program options help.\n\n";
const std::string unableToGetParams =
    "Error processing arguments: Unable to get parameters from file, cannot continue...\n";

// A parameter file made from the shipped one with one change to its tree.
void writeVariant(const std::string& fileName, const std::function<void(pt::ptree&)>& change)
{
  pt::ptree tree;
  pt::read_xml(shippedParams, tree);
  change(tree);
  pt::write_xml(fileName, tree);
}

// A private directory holding the parameter files the cases name, made once
// per test process.
class Workspace
{
public:
  // The directory, or an empty text with the reason in problem().
  static const std::string& dir()
  {
    if (_dir.empty() && _problem.empty())
      create();
    return _dir;
  }
  static const std::string& problem() { return _problem; }

  static void remove()
  {
    if (!_dir.empty())
      fs::remove_all(_dir);
    _dir.clear();
  }

private:
  static void create()
  {
    if (!fs::exists(shippedParams))
    {
      _problem = "missing " + shippedParams;
      return;
    }
    char pattern[] = "/tmp/yb_app_tests.XXXXXX";
    if (!mkdtemp(pattern))
    {
      _problem = "cannot make a temporary directory";
      return;
    }
    const std::string dir = pattern;
    // The runs share a runtime folder of their own (one test runs without any).
    fs::create_directory(dir + "/runtime");
    chmod((dir + "/runtime").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (dir + "/runtime").c_str(), 1);
    fs::create_directory(dir + "/out");

    fs::copy_file(shippedParams, dir + "/valid.xml");
    writeVariant(dir + "/missing.xml",
                 [](pt::ptree& t) { t.get_child("YB.Core.Mac.<xmlattr>").erase("nrIntMtbCInf"); });
    writeVariant(dir + "/nomacs.xml",
                 [](pt::ptree& t)
                 {
      t.get_child("YB.Core.<xmlattr>").erase("nrKillingsCaseation");
      t.get_child("YB.Core.Mac.<xmlattr>").erase("initDensity");
      t.get_child("YB.Core.Mac.<xmlattr>").erase("initNumber");
    });
    writeVariant(dir + "/nosources.xml",
                 [](pt::ptree& t)
                 {
      t.get_child("YB.Core.<xmlattr>").erase("nrKillingsCaseation");
      t.get_child("YB.Core.<xmlattr>").erase("sourceDensity");
      t.get_child("YB.Core.<xmlattr>").erase("nrSources");
    });
    writeVariant(dir + "/inconsistent.xml",
                 [](pt::ptree& t) { t.put("YB.Core.Mac.<xmlattr>.movementBonusFactor", "0.5"); });
    // An element the reader ignores, holding 30,000 levels of elements.
    std::string shipped = readFile(shippedParams);
    const std::size_t rootEnd = shipped.find('>', shipped.find("<YB")) + 1;
    std::string deep = "<Unknown>";
    for (int i = 0; i < 30000; ++i)
      deep += "<a>";
    for (int i = 0; i < 30000; ++i)
      deep += "</a>";
    std::ofstream(dir + "/deep.xml") << shipped.insert(rootEnd, deep + "</Unknown>");
    // Inputs without an end or that wait for a writer, and a folder.
    fs::create_symlink("/dev/zero", dir + "/zero.xml");
    mkfifo((dir + "/fifo.xml").c_str(), 0600);
    mkfifo((dir + "/lookup.fifo").c_str(), 0600);
    fs::create_directory(dir + "/folder.xml");
    // Texts no reader may take: a NUL byte at the start of line 2, a document
    // cut short, a table with a NUL byte at the start of line 4.
    std::string nul = readFile(shippedParams);
    std::ofstream(dir + "/nul.xml", std::ios::binary) << nul.insert(nul.find('\n') + 1, 1, '\0');
    std::ofstream(dir + "/broken.xml") << "<YB>\n<Core a='1'>\n</YB";
    // A lookup table with one point in every dimension: no interpolation.
    const std::string flatHead = "e c: 1 a b c: 1 a b c: 1 a b c: 1 a b c: 1 a b c: 1 a b c: 1 a b c: 1 "
                                 "a b c: 1 a b c: 1\nfree text\nm1 m2 m3 m4 m5 m6\n";
    std::ofstream(dir + "/flat.txt") << flatHead + "0.5 0 0 0 0 0\n";
    std::ofstream(dir + "/nul-lookup.txt", std::ios::binary) << flatHead + '\0' + "0.5 0 0 0 0 0\n";
    _dir = dir;
  }

  static std::string _dir;
  static std::string _problem;
};
std::string Workspace::_dir;
std::string Workspace::_problem;

struct StartupCase
{
  const char* title;
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
};

std::ostream& operator<<(std::ostream& os, const StartupCase& c)
{
  return os << c.title;
}

std::vector<StartupCase> startupCases()
{
  const std::string v = versionBlock();
  const std::string vg = v + gridLine;
  const std::string usage = readFile(std::string(YB_SOURCE_DIR) + "/tests/app/data/usage.txt");
  const char* const testFormat = "Please specify the outcome method, sample and test period (%c,%d,%d)\n";
  // Past the system's limit on a path (PATH_MAX, 4096 bytes), though it names valid.xml.
  const std::string tooLongName = repeatedText("./", 2100) + "valid.xml";

  return {
      // Information requests end with status 0 and read no parameter file.
      {"Version", {"--version"}, vg, "", 0},
      {"VersionShort", {"-v"}, vg, "", 0},
      {"Help", {"--help"}, vg + usage, "", 0},
      {"HelpShort", {"-h"}, vg + usage, "", 0},
      {"HelpWithVersionShowsNoUsage", {"-h", "-v"}, vg, "", 0},
      {"VersionWithAnyOtherOption",
       {"--version", "--dim", "0", "p.XML"},
       v + "Command line grid size: (0, 0)\n",
       "",
       0},

      // Parser errors.
      {"UnknownOption", {"--bogus"}, v + shortUsage, "Error processing arguments: unrecognised option '--bogus'\n", 1},
      {"TwoPositionalArguments",
       {"a.xml", "b.xml"},
       v + shortUsage,
       "Error processing arguments: option '--input-file' cannot be specified more than once\n",
       1},
      {"ValueOfWrongType",
       {"--days", "many"},
       v + shortUsage,
       "Error processing arguments: the argument ('many') for option '--days' is invalid\n",
       1},

      // Option combinations refused before the parameter file is read.
      {"AdaptiveWithDrugDelivery",
       {"--adaptive", "--drug-delivery", "--antibiotics-to-include", "INH", "valid.xml"},
       vg,
       "Both adaptive diffusion and drug delivery are specified, but are not compatible.\n"
       "Adaptive diffusion assumes at most 2 agents per grid compartment, and only immune cell agents.\n"
       "Drug delivery can have more than 2 agents per compartment and some will be drug delivery agents, "
       "not immune cells.\n",
       1},
      {"DrugDeliveryWithoutAntibiotics",
       {"--drug-delivery", "valid.xml"},
       vg,
       "\n*** ERROR: drug delivery specified on the command line, but no antibiotics specified\n\n",
       1},
      {"ZeroGrid",
       {"--dim", "0", "valid.xml"},
       v + "Command line grid size: (0, 0)\n" + shortUsage,
       "\n*** ERROR: dim of 0 is < 1\n\n",
       1},
      {"NegativeGrid",
       {"--dim", "-3", "valid.xml"},
       v + "Command line grid size: (-3, -3)\n" + shortUsage,
       "\n*** ERROR: dim of -3 is < 1\n\n",
       1},

      // Parameter file name and content.
      {"CapitalExtension", {"p.XML"}, vg, "Parameter file 'p.XML' does not end with .xml,\n", 1},
      {"OtherExtension",
       {"--input-file", "params.txt"},
       vg,
       "Parameter file 'params.txt' does not end with .xml,\n",
       1},
      {"NoExtension", {"params"}, vg, "Parameter file 'params' does not end with .xml,\n", 1},
      {"NoParameterFileWithoutScreen", {}, vg, "Input file missing\n", 1},
      // A file that cannot be read is named with the reason, as is a text
      // its reader refuses; a text holds no NUL byte (the reader took the
      // text before it for the whole file). No usage hint: the command line
      // was right.
      {"UnreadableParameterFile",
       {"absent.xml"},
       vg,
       "\n*** ERROR: Cannot read parameter file 'absent.xml': No such file or directory\n\n",
       1},
      {"ParameterFileNameTooLong",
       {tooLongName},
       vg,
       "\n*** ERROR: Cannot read parameter file '" + tooLongName + "': File name too long\n\n",
       1},
      {"ParameterFileWithANulByte",
       {"nul.xml"},
       vg,
       "\n*** ERROR: Cannot read parameter file 'nul.xml': it holds a NUL byte on line 2, so it is no text file\n\n",
       1},
      {"MalformedParameterFile",
       {"broken.xml"},
       vg,
       "\n*** ERROR: Cannot read parameter file 'broken.xml': line 3: expected >\n\n",
       1},
      {"MissingParameter",
       {"missing.xml"},
       vg + shortUsage,
       "Invalid or missing parameter: Core.Mac.nrIntMtbCInf\n" + unableToGetParams,
       1},
      {"MissingRowAndNoRestingMacs",
       {"nomacs.xml"},
       vg + shortUsage,
       "Invalid or missing parameter: Core.nrKillingsCaseation\n"
       "Error processing arguments: Initial resting macs not specified in parameter file\n",
       1},
      {"MissingRowAndNoSources",
       {"nosources.xml"},
       vg + shortUsage,
       "Invalid or missing parameter: Core.nrKillingsCaseation\n"
       "Error processing arguments: Sources not specified in parameter file\n",
       1},
      // Refused before the reader sees them; a FIFO or /dev/zero would keep
      // it waiting or reading for ever.
      {"DeeplyNestedParameterFile",
       {"deep.xml"},
       vg,
       "\n*** ERROR: Parameter file 'deep.xml' nests deeper than 256 levels\n\n",
       1},
      {"ParameterFileIsADevice", {"zero.xml"}, vg, "\n*** ERROR: 'zero.xml' is not a regular file\n\n", 1},
      {"ParameterFileIsAFifo", {"fifo.xml"}, vg, "\n*** ERROR: 'fifo.xml' is not a regular file\n\n", 1},
      {"ParameterFileIsAFolder", {"folder.xml"}, vg, "\n*** ERROR: 'folder.xml' is not a regular file\n\n", 1},
      {"InconsistentParameters",
       {"inconsistent.xml"},
       vg + shortUsage,
       "The Core Mac movement bonus factor of 0.5 is < 1.0.\n" + unableToGetParams,
       1},

      // Checks after the parameter file.
      {"ShippedParametersPass", {"valid.xml"}, vg, "", 0},
      {"DiffusionMethod7",
       {"valid.xml", "--diffusion", "7"},
       vg + shortUsage,
       "\n*** ERROR: Invalid Diffusion method: 7\n\n",
       1},
      {"DiffusionMethod2",
       {"valid.xml", "--diffusion", "2"},
       vg + shortUsage,
       "\n*** ERROR: Invalid Diffusion method: 2\n\n",
       1},
      {"NegativeCsvInterval",
       {"valid.xml", "--csv-interval", "-1"},
       vg + shortUsage,
       "\n*** ERROR: csv interval of -1 is < 0\n\n",
       1},
      {"NegativeStateInterval",
       {"valid.xml", "--state-interval=-5"},
       vg + shortUsage,
       "\n*** ERROR: state interval of -5 is < 0\n\n",
       1},
      {"PicturesWithoutScreen",
       {"valid.xml", "--png-interval", "10"},
       vg,
       "\n*** ERROR: PNG snapshots (--png-interval) need an X display, but none is available.\n\n"
       "Run the program under 'xvfb-run -a' to write pictures without a screen.\n",
       1},
      {"MissingOutputDirectory",
       {"valid.xml", "--output", "nodir"},
       vg,
       "Specified output directory 'nodir' does not exist\n",
       1},
      {"OutputDirectoryNameTooLong",
       {"valid.xml", "--output", tooLongName},
       vg,
       "Specified output directory '" + tooLongName + "' cannot be used: File name too long\n",
       1},
      {"OutputIsAFile",
       {"valid.xml", "-o", "valid.xml"},
       vg,
       "Specified output directory 'valid.xml' is not a folder\n",
       1},
      {"ExistingOutputDirectory", {"valid.xml", "-o", "out", "--csv-interval", "1"}, vg, "", 0},
      {"EmptyOutputMeansCurrentDirectory", {"valid.xml", "--output", ""}, vg, "", 0},
      {"ResolutionWithoutHeight", {"valid.xml", "--res", "800"}, vg, "Invalid resolution specified\n", 1},
      {"ResolutionOfZeroWidth",
       {"valid.xml", "-r", "0x512"},
       vg,
       "Invalid resolution specified: 0x512 (width and height must be at least 1)\n",
       1},
      {"ResolutionOfNegativeHeight",
       {"valid.xml", "-r", "800x-600"},
       vg,
       "Invalid resolution specified: 800x-600 (width and height must be at least 1)\n",
       1},
      {"Resolution800x600", {"valid.xml", "-r", "800x600"}, vg, "", 0},
      {"NegativeTimeSteps",
       {"valid.xml", "--timesteps", "-5"},
       vg + shortUsage,
       "\n*** ERROR: timesteps of -5 is < 0\n\n",
       1},
      {"NegativeDays", {"valid.xml", "--days", "-2"}, vg + shortUsage, "\n*** ERROR: days of -2 is < 0\n\n", 1},
      {"TooManyDays",
       {"valid.xml", "--days", "20000000"},
       vg + shortUsage,
       "\n*** ERROR: days of 20000000 is > 14913080\n\n",
       1},
      {"TcellProliferationWithDrugDelivery",
       {"valid.xml", "--drug-delivery", "--antibiotics-to-include", "INH"},
       vg,
       "Both T cell proliferation and drug delivery are specified, but are not compatible.\n"
       "T cell proliferation does not take into account the agent crowding rules used for drug delivery,\n"
       "and a daughter T cell and a drug delivery agent can be added to a new grid compartment independently,\n"
       "which could also violate the agent crowding rules.\n",
       1},
      {"DrugDeliveryForARunShorterThanProliferation",
       {"valid.xml", "--drug-delivery", "--antibiotics-to-include", "INH", "--timesteps", "0"},
       vg,
       "",
       0},

      // Drug names: each needs its sections. Each builds a record and a block
      // of columns: an empty name (wherever it stands) and a repeated one
      // are refused before the parameter file is read.
      {"UnknownDrug",
       {"valid.xml", "--antibiotics-to-include", "XYZ"},
       vg,
       "Antibiotic name XYZ does not exist in the Drug section of the parameter file.\nFatal error\n",
       1},
      {"EmptyDrugNameFirst",
       {"valid.xml", "--antibiotics-to-include", ",INH"},
       vg + shortUsage,
       "\n*** ERROR: Antibiotics to include ',INH': a name is empty\n\n",
       1},
      {"EmptyDrugNameLast",
       {"valid.xml", "--antibiotics-to-include", "INH,", "--script", "--timesteps", "0"},
       vg + shortUsage,
       "\n*** ERROR: Antibiotics to include 'INH,': a name is empty\n\n",
       1},
      {"EmptyDrugNameBetweenTwo",
       {"valid.xml", "--antibiotics-to-include", "INH,,RIF"},
       vg + shortUsage,
       "\n*** ERROR: Antibiotics to include 'INH,,RIF': a name is empty\n\n",
       1},
      {"RepeatedDrug",
       {"valid.xml", "--antibiotics-to-include", "INH,INH", "--script", "--timesteps", "0"},
       vg + shortUsage,
       "\n*** ERROR: Antibiotics to include 'INH,INH': INH is named twice\n\n",
       1},
      {"RepeatedDrugAfterBlanks",
       {"absent.xml", "--antibiotics-to-include", "RIF INH , RIF"},
       vg + shortUsage,
       "\n*** ERROR: Antibiotics to include 'RIF INH , RIF': RIF is named twice\n\n",
       1},
      {"TwoKnownDrugs", {"valid.xml", "--antibiotics-to-include", "INH,RIF"}, vg, "", 0},

      // The metabolic lookup table, read only for --fba or --mtb-as-agents.
      {"FbaWithMissingLookupFile",
       {"valid.xml", "--fba", "--fba-lookup-file", "absent.txt.gz"},
       vg,
       "\n*** ERROR: Cannot read FBA lookup file 'absent.txt.gz': No such file or directory\n\n",
       1},
      {"MtbAsAgentsWithMissingLookupFile",
       {"valid.xml", "--mtb-as-agents", "--fba-lookup-file", "absent.txt"},
       vg,
       "\n*** ERROR: Cannot read FBA lookup file 'absent.txt': No such file or directory\n\n",
       1},
      {"LookupFileNameTooLong",
       {"valid.xml", "--fba", "--fba-lookup-file", tooLongName},
       vg,
       "\n*** ERROR: Cannot read FBA lookup file '" + tooLongName + "': File name too long\n\n",
       1},
      {"LookupFileWithANulByte",
       {"valid.xml", "--fba", "--fba-lookup-file", "nul-lookup.txt"},
       vg,
       "\n*** ERROR: Cannot read FBA lookup file 'nul-lookup.txt': it holds a NUL byte on line 4, so it is no text "
       "file\n\n",
       1},
      {"LookupFileIsADevice",
       {"valid.xml", "--fba", "--fba-lookup-file", "/dev/zero"},
       vg,
       "\n*** ERROR: '/dev/zero' is not a regular file\n\n",
       1},
      {"LookupFileIsAFifo",
       {"valid.xml", "--mtb-as-agents", "--fba-lookup-file", "lookup.fifo"},
       vg,
       "\n*** ERROR: 'lookup.fifo' is not a regular file\n\n",
       1},
      {"LookupFileNotReadWithoutFbaOrAgents", {"valid.xml", "--fba-lookup-file", "absent.txt.gz"}, vg, "", 0},
      {"ShippedLookupTablePasses",
       {"valid.xml", "--fba", "--interpolate-lookup", "--fba-lookup-file", shippedLookup},
       vg,
       "",
       0},
      {"OnePointTableWithoutInterpolation", {"valid.xml", "--fba", "--fba-lookup-file", "flat.txt"}, vg, "", 0},
      {"OnePointTableCannotInterpolate",
       {"valid.xml", "--mtb-as-agents", "--interpolate-lookup", "--fba-lookup-file", "flat.txt"},
       vg + shortUsage,
       "Error processing arguments: ERROR: MtbFba::fbaLookupInterpolate, the lookup table needs at least 2 points in "
       "every dimension\n\n",
       1},

      // Outcome tests.
      {"OutcomeTestWithoutPeriods", {"valid.xml", "--test1", "a"}, vg, testFormat, 1},
      {"OutcomeTestWithZeroPeriod",
       {"valid.xml", "--test1", "a,0,144"},
       vg,
       "Sample and test period should be positive integers\n",
       1},
      {"OutcomeTestWithUnknownMethod",
       {"valid.xml", "--test1", "x,1,144"},
       vg,
       "Outcome method must be either area ('a') or mtb ('m')\n",
       1},
      {"SecondOutcomeTestMalformed", {"valid.xml", "--test1", "a,1,144", "--test2", "m,6"}, vg, testFormat, 1},
      {"OutcomeTestsAccepted", {"valid.xml", "--test1", "a,1,144", "--test2", "m,6,144xyz"}, vg, "", 0},

      // Two faults at once: the check that comes first in start-up speaks,
      // and the other is never seen.
      {"HelpBeforeOptionCombinations", {"-h", "--adaptive", "--drug-delivery"}, vg + usage, "", 0},
      {"AdaptiveBeforeMissingAntibiotics",
       {"--adaptive", "--drug-delivery", "valid.xml"},
       vg,
       "Both adaptive diffusion and drug delivery are specified, but are not compatible.\n"
       "Adaptive diffusion assumes at most 2 agents per grid compartment, and only immune cell agents.\n"
       "Drug delivery can have more than 2 agents per compartment and some will be drug delivery agents, "
       "not immune cells.\n",
       1},
      {"DrugNamesBeforeGrid",
       {"--dim", "0", "--antibiotics-to-include", "INH,INH", "valid.xml"},
       v + "Command line grid size: (0, 0)\n" + shortUsage,
       "\n*** ERROR: Antibiotics to include 'INH,INH': INH is named twice\n\n",
       1},
      {"GridBeforeParameterFile",
       {"--dim", "0", "absent.xml"},
       v + "Command line grid size: (0, 0)\n" + shortUsage,
       "\n*** ERROR: dim of 0 is < 1\n\n",
       1},
      {"ParameterFileEndingBeforeLookupTable",
       {"params.txt", "--fba", "--fba-lookup-file", "absent.txt.gz"},
       vg,
       "Parameter file 'params.txt' does not end with .xml,\n",
       1},
      {"LookupTableBeforeParameterFile",
       {"absent.xml", "--fba", "--fba-lookup-file", "absent.txt.gz"},
       vg,
       "\n*** ERROR: Cannot read FBA lookup file 'absent.txt.gz': No such file or directory\n\n",
       1},
      {"ParametersBeforeDiffusionMethod",
       {"inconsistent.xml", "--diffusion", "7"},
       vg + shortUsage,
       "The Core Mac movement bonus factor of 0.5 is < 1.0.\n" + unableToGetParams,
       1},
      {"DiffusionMethodBeforeIntervals",
       {"valid.xml", "--diffusion", "7", "--csv-interval", "-1"},
       vg + shortUsage,
       "\n*** ERROR: Invalid Diffusion method: 7\n\n",
       1},
      {"IntervalsBeforePictures",
       {"valid.xml", "--png-interval", "10", "--state-interval", "-1"},
       vg + shortUsage,
       "\n*** ERROR: state interval of -1 is < 0\n\n",
       1},
      {"PicturesBeforeOutputDirectory",
       {"valid.xml", "--png-interval", "10", "--output", "nodir"},
       vg,
       "\n*** ERROR: PNG snapshots (--png-interval) need an X display, but none is available.\n\n"
       "Run the program under 'xvfb-run -a' to write pictures without a screen.\n",
       1},
      {"OutputDirectoryBeforeResolution",
       {"valid.xml", "--output", "nodir", "--res", "800"},
       vg,
       "Specified output directory 'nodir' does not exist\n",
       1},
      {"ResolutionBeforeRunLength",
       {"valid.xml", "--res", "800", "--days", "-2"},
       vg,
       "Invalid resolution specified\n",
       1},
      {"TimeStepsBeforeDays",
       {"valid.xml", "--timesteps", "-5", "--days", "-2"},
       vg + shortUsage,
       "\n*** ERROR: timesteps of -5 is < 0\n\n",
       1},
      {"RunLengthBeforeTcellProliferation",
       {"valid.xml", "--days", "-2", "--drug-delivery", "--antibiotics-to-include", "INH"},
       vg + shortUsage,
       "\n*** ERROR: days of -2 is < 0\n\n",
       1},
      {"TcellProliferationBeforeOutcomeTests",
       {"valid.xml", "--drug-delivery", "--antibiotics-to-include", "INH", "--test1", "a"},
       vg,
       "Both T cell proliferation and drug delivery are specified, but are not compatible.\n"
       "T cell proliferation does not take into account the agent crowding rules used for drug delivery,\n"
       "and a daughter T cell and a drug delivery agent can be added to a new grid compartment independently,\n"
       "which could also violate the agent crowding rules.\n",
       1},
  };
}

class StartupTest : public ::testing::TestWithParam<StartupCase>
{
protected:
  static void TearDownTestSuite() { Workspace::remove(); }
};

TEST_P(StartupTest, OutputAndStatus)
{
  ASSERT_FALSE(Workspace::dir().empty()) << Workspace::problem();
  const StartupCase& c = GetParam();
  // A start whose checks all pass goes on to run: in script mode, for no time
  // step at all, it builds the model and ends.
  std::vector<std::string> args = c.args;
  std::string out = c.out;
  const bool infoOnly = std::find(args.begin(), args.end(), "--help") != args.end() ||
                        std::find(args.begin(), args.end(), "-h") != args.end() ||
                        std::find(args.begin(), args.end(), "--version") != args.end() ||
                        std::find(args.begin(), args.end(), "-v") != args.end();
  const auto has = [&](const char* a) { return std::find(args.begin(), args.end(), a) != args.end(); };
  std::string err = c.err;
  int status = c.status;
  if (c.status == 0 && !infoOnly && (has("--fba") || has("--mtb-as-agents")))
  {
    // The lookup table passed its checks; the shipped oxygen time step is
    // not fit for a metabolic run, so the model's set-up refuses it before
    // any window is shown.
    err = "\nWarning:\n--The diffusion time step is larger than its approximate accuracy limit for diffusing oxygen\n\n"
          "*** ERROR: --Redefine the timesteps in the parameter file\n";
    status = 1;
  }
  else if (c.status == 0 && !infoOnly)
  {
    for (const char* a : {"--script", "--quiet"})
      args.push_back(a);
    if (!has("--timesteps"))
    {
      args.push_back("--timesteps");
      args.push_back("0");
    }
    out += "Simulation grid size:   (100, 100)\n";
    // The run names the seed it took from the clock, and ends at its limit.
    if (!has("--seed") && !has("-s"))
      err += clockSeedNamed;
    err += timeLimitReached(std::stoi(*(std::find(args.begin(), args.end(), "--timesteps") + 1)));
  }
  // A run that reads or waits without end is killed: it fails its case.
  RunEnvironment env;
  env.timeLimitSeconds = 120;
  const ProgramRun run = runProgram(YB_SIMULATOR_PATH, "simulator", args, Workspace::dir(), env);
  EXPECT_EQ(withoutRecruitmentStart(run.out), out);
  EXPECT_EQ(withClockSeedAsN(run.err), err);
  EXPECT_EQ(run.status, status);
}

INSTANTIATE_TEST_SUITE_P(Simulator, StartupTest, ::testing::ValuesIn(startupCases()),
                         [](const ::testing::TestParamInfo<StartupCase>& info) { return info.param.title; });

// The shipped files followed by 3 GiB of NUL bytes (sparse: no room on the
// disk) ran after 35 s and 10.5 GB (the parameter file), or failed after
// 6.3 GB (the lookup table); each is refused before it is read, and in a
// child that cannot take 4 GiB of memory.
TEST(StartupInputs, FilesPastTheLimitAreRefusedBeforeTheyAreRead)
{
  ASSERT_FALSE(Workspace::dir().empty()) << Workspace::problem();
  const std::string& dir = Workspace::dir();
  const long long size = (3LL << 30) + 1;
  fs::copy_file(shippedParams, dir + "/huge.xml");
  ASSERT_EQ(truncate((dir + "/huge.xml").c_str(), size), 0);
  ASSERT_EQ(std::system(("gzip -dc " + shippedLookup + " > " + dir + "/huge-lookup.txt").c_str()), 0);
  ASSERT_EQ(truncate((dir + "/huge-lookup.txt").c_str(), size), 0);
  const struct
  {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"huge.xml"},
       "\n*** ERROR: Cannot read parameter file 'huge.xml': it is 3221225473 bytes long, more than the limit of "
       "67108864 bytes\n\n"},
      {{"valid.xml", "--fba", "--fba-lookup-file", "huge-lookup.txt"},
       "\n*** ERROR: Cannot read FBA lookup file 'huge-lookup.txt': it is 3221225473 bytes long, more than the limit "
       "of 1073741824 bytes\n\n"},
  };
  RunEnvironment env;
  env.timeLimitSeconds = 120;
  env.addressSpaceLimit = 4LL << 30;
  for (const auto& c : cases)
  {
    std::vector<std::string> args = c.args;
    for (const char* a : {"--script", "--quiet", "--timesteps", "0"})
      args.push_back(a);
    const ProgramRun run = runProgram(YB_SIMULATOR_PATH, "simulator", args, dir, env);
    EXPECT_EQ(run.out, versionBlock() + gridLine);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 1);
  }
  Workspace::remove();
}

// A grid the machine's memory cannot hold is refused with its size, before
// any model is built (it ended with a bare "std::bad_alloc"). From 46341 on a
// side, the compartment count overflows an int: the derived parameters count
// them in double, and the memory check still refuses the grid.
TEST(StartupMemory, AGridTooLargeForTheMachineIsRefused)
{
  ASSERT_FALSE(Workspace::dir().empty()) << Workspace::problem();
  for (const Program& program : programsSharingOutputs())
  {
    for (const char* side : {"46341", "100000"})
    {
      SCOPED_TRACE(std::string(program.name) + " --dim " + side);
      const ProgramRun run =
          runProgram(program.path, program.name,
                     {"--script", "--quiet", "--timesteps", "0", "--dim", side, "valid.xml"}, Workspace::dir());
      const std::string start = std::string("\n*** ERROR: a grid of ") + side + " x " + side + " needs at least ";
      EXPECT_EQ(run.err.substr(0, start.size()), start) << run.err;
      EXPECT_NE(run.err.find(" GiB of memory, more than this machine's "), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("bad_alloc"), std::string::npos) << run.err;
      EXPECT_EQ(run.status, 1);
    }
  }
  Workspace::remove();
}

// With no display and no platform chosen, the program picks one that works
// (Qt's default would abort).
TEST(StartupPlatform, RunsWithoutDisplayOrChosenPlatform)
{
  ASSERT_FALSE(Workspace::dir().empty()) << Workspace::problem();
  RunEnvironment env;
  env.leavePlatformUnset = true;
  const ProgramRun version = runProgram(YB_SIMULATOR_PATH, "simulator", {"--version"}, Workspace::dir(), env);
  const ProgramRun checked = runProgram(
      YB_SIMULATOR_PATH, "simulator", {"valid.xml", "--script", "--quiet", "--timesteps", "0"}, Workspace::dir(), env);
  Workspace::remove();

  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, versionBlock() + gridLine);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(withClockSeedAsN(checked.err), clockSeedNamed + timeLimitReached(0));
}

// A cluster node usually has no XDG_RUNTIME_DIR: no start writes Qt's
// warning about it, and help stays wholly on standard output.
TEST(StartupPlatform, StartsWithoutRuntimeDirectoryQuietly)
{
  ASSERT_FALSE(Workspace::dir().empty()) << Workspace::problem();
  RunEnvironment env;
  env.leaveRuntimeDirUnset = true;
  const std::string usage = readFile(std::string(YB_SOURCE_DIR) + "/tests/app/data/usage.txt");
  const ProgramRun help = runProgram(YB_SIMULATOR_PATH, "simulator", {"--help"}, Workspace::dir(), env);
  const ProgramRun version = runProgram(YB_SIMULATOR_PATH, "simulator", {"--version"}, Workspace::dir(), env);
  const ProgramRun checked = runProgram(
      YB_SIMULATOR_PATH, "simulator", {"valid.xml", "--script", "--quiet", "--timesteps", "0"}, Workspace::dir(), env);
  env.leavePlatformUnset = true;
  const ProgramRun chosen = runProgram(YB_SIMULATOR_PATH, "simulator",
                                       {"valid.xml", "--script", "--quiet", "--timesteps", "0"}, Workspace::dir(), env);

  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, versionBlock() + gridLine + usage);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(withClockSeedAsN(checked.err), clockSeedNamed + timeLimitReached(0));
  EXPECT_EQ(chosen.status, 0);
  EXPECT_EQ(withClockSeedAsN(chosen.err), clockSeedNamed + timeLimitReached(0));
}
}  // namespace
