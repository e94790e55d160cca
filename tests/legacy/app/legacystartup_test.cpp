// simulator-legacy's start-up as a user meets it: each case runs the built
// program without an X display and compares what it writes and how it ends.

#include "app/startup/startup.h"
#include "legacy/app/startup/mtbstatof.h"
#include "legacy/stats/mtbstat.h"
#include "tests/app/programrun.h"
#include "tests/app/runlines.h"

#include <QtGlobal>
#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <boost/version.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
namespace pt = boost::property_tree;

namespace
{
const std::string shippedParams = std::string(YB_SOURCE_DIR) + "/simulation/params.xml";
// Standard output is compared exactly, so this text must match the program's own start byte for
// byte. The Boost version is the one this test was compiled with, while qVersion() gives the Qt
// library loaded at run time; the program has to use the same ones.
const std::string versionBlock = std::string("YB version: r3510\nState version: 3488\nBoost version: ") +
                                 BOOST_LIB_VERSION + "\nQt version: " + qVersion() + "\n";
// Comes after the version block once the command line has been parsed. An unknown option fails
// before that, so the expected output of such a case leaves this line out. The size is the one
// reported when no --dim is given.
const std::string gridLine = "Command line grid size: (100, 100)\n";

// A folder of parameter files in every form and with every ending the cases name.
const std::string& workspace()
{
  // The folder is built on the first call and shared by the later calls in this process, with an
  // empty string meaning not built yet. Cases therefore see each other's files, and a case that
  // adds some must pick names that no other case uses.
  static std::string dir;
  if (!dir.empty())
    return dir;
  // An array rather than a pointer to a literal, because mkdtemp overwrites the six X's in place.
  char pattern[] = "/tmp/yb_legacy_app_tests.XXXXXX";
  dir = mkdtemp(pattern);
  fs::create_directory(dir + "/runtime");
  // Qt warns on standard error when its runtime folder is unset or open to other users, and the
  // cases compare standard error exactly. The mode is set explicitly because create_directory's
  // result depends on the umask.
  fs::permissions(dir + "/runtime", fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (dir + "/runtime").c_str(), 1);
  // The same XML text under four names, so a difference in how they are treated comes from the
  // name alone. Two of them carry a known ending in the wrong letter case.
  for (const char* name : {"params.xml", "p.XML", "p.Json", "run.txt"})
    fs::copy_file(shippedParams, dir + "/" + name);
  // Here the only dot after the workspace's own path is in the folder's name. A check that took
  // whatever follows the last dot would see "d/params" as the ending.
  fs::create_directory(dir + "/run.d");
  fs::copy_file(shippedParams, dir + "/run.d/params");
  // The shipped values in the JSON layout: each row a key of its own.
  pt::ptree xml;
  // Untrimmed whitespace would end up as data in the tree, and comments would become nodes of
  // their own.
  pt::read_xml(shippedParams, xml, pt::xml_parser::trim_whitespace | pt::xml_parser::no_comments);
  pt::ptree keyed;
  // Attributes of the root element itself become keys directly under YB. The path uses '/' as its
  // separator so that a dot inside a name would not split it into two keys.
  for (const auto& group : xml.get_child("YB"))
    if (group.first == "<xmlattr>")
      for (const auto& attr : group.second)
        keyed.put(pt::ptree::path_type("YB/" + attr.first, '/'), attr.second.data());
  // A std::function, since a lambda held in an auto variable cannot call itself by name. It drops
  // the <xmlattr> level: growthRateExtMtb, at YB.Mtb.Numbers.<xmlattr> in the XML tree, is put at
  // YB/Mtb/Numbers/growthRateExtMtb. As put replaces an existing value, sibling elements of one
  // name would merge into one.
  std::function<void(const pt::ptree&, const std::string&)> rekey = [&](const pt::ptree& node, const std::string& path)
  {
    for (const auto& child : node)
    {
      if (child.first == "<xmlattr>")
        for (const auto& attr : child.second)
          keyed.put(pt::ptree::path_type(path + "/" + attr.first, '/'), attr.second.data());
      else if (child.first != "<xmlcomment>")
        rekey(child.second, path + "/" + child.first);
    }
  };
  // The root's attributes were placed above, and Init is held back because it does not take the
  // one-key-per-row layout.
  for (const auto& group : xml.get_child("YB"))
    if (group.first != "<xmlattr>" && group.first != "<xmlcomment>" && group.first != "Init")
      rekey(group.second, "YB/" + group.first);
  // Copied as a whole subtree, so its <xmlattr> nodes and any repeated children survive, which
  // rekey would flatten or merge.
  keyed.put_child("YB.Init", xml.get_child("YB.Init"));
  pt::write_json(dir + "/params.json", keyed);
  // A name that is nothing but the word, without a dot. It holds JSON text because the start-up
  // accepts this name and has to be able to parse what it finds.
  fs::copy_file(dir + "/params.json", dir + "/json");
  return dir;
}

// The program runs inside the workspace, so the cases can pass bare names such as params.xml, and
// the messages they compare quote those names rather than a temporary path.
ProgramRun runLegacy(const std::vector<std::string>& args)
{
  return runProgram(YB_SIMULATOR_LEGACY_PATH, "simulator-legacy", args, workspace());
}

// The shipped file with the given Mtb.Numbers attributes set, written into
// the workspace as name.
void writeWithGrowthRates(const std::string& name, const std::vector<std::pair<std::string, std::string>>& rates)
{
  // Comments are kept here, unlike in workspace(). Setting an attribute that exists replaces its
  // value, so the file still has one entry per rate; the order of the pairs does not decide the
  // order in the file for attributes already there.
  pt::ptree tree;
  pt::read_xml(shippedParams, tree, pt::xml_parser::trim_whitespace);
  for (const auto& [rate, text] : rates)
    tree.put("YB.Mtb.Numbers.<xmlattr>." + rate, text);
  pt::write_xml(workspace() + "/" + name, tree, std::locale(), pt::xml_writer_make_settings<std::string>(' ', 4));
}

// Cuts the two leading texts off by length without comparing them; the --version check below is
// what pins their content. Each call starts the program once, so callers keep the result.
std::string usageText()
{
  return runLegacy({"--help"}).out.substr(versionBlock.size() + gridLine.size());
}
}  // namespace

TEST(LegacyStartup, VersionAndHelp)
{
  const ProgramRun version = runLegacy({"--version"});
  EXPECT_EQ(version.out, versionBlock + gridLine);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.status, 0);

  const ProgramRun help = runLegacy({"--help"});
  EXPECT_EQ(help.status, 0);
  const std::string usage = usageText();
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the usage begins with this text.
  EXPECT_EQ(usage.rfind("Usage: simulator-legacy [options]\nAllowed options:\n", 0), 0u) << usage;
  const std::vector<std::string> options = {"help",
                                            "input-file",
                                            "seed",
                                            "dim",
                                            "diffusion",
                                            "odesolver",
                                            "timesteps",
                                            "days",
                                            "script",
                                            "output",
                                            "csv-interval",
                                            "png-interval",
                                            "state-interval",
                                            "dump-grids-interval",
                                            "test1",
                                            "test2",
                                            "res",
                                            "granuloma-visualization",
                                            "border",
                                            "load-state",
                                            "snapshot",
                                            "recr",
                                            "submodel-options-file",
                                            "tnfr-dynamics",
                                            "il10r-dynamics",
                                            "NFkB-dynamics",
                                            "rand-growth",
                                            "mtb-as-agents",
                                            "fba",
                                            "interpolate-lookup",
                                            "fba-lookup-file",
                                            "rand-growth-samples",
                                            "biomass-samples",
                                            "reserve-samples",
                                            "adaptive",
                                            "drug-dynamics",
                                            "antibiotics-to-include",
                                            "drug-delivery",
                                            "immuno-mod",
                                            "m1m2-dynamics",
                                            "Treg-induction",
                                            "tnf-depletion",
                                            "il10-depletion",
                                            "ln-ode",
                                            "ln-ode-temp",
                                            "quiet",
                                            "version"};
  // Guards the list itself: a name lost from it in an edit would otherwise go unnoticed, as the
  // loop looks for nothing but what is listed.
  ASSERT_EQ(options.size(), 47u);
  std::size_t at = 0;
  for (const std::string& o : options)
  {
    // Each search starts at the previous hit, so the options must appear in the listed order. The
    // trailing space keeps "--ln-ode" from matching "--ln-ode-temp", and "--res" from matching
    // "--reserve-samples".
    const std::size_t found = usage.find("--" + o + " ", at);
    ASSERT_NE(found, std::string::npos) << o;
    at = found;
  }
  // Neither the TGF-beta options nor, among the datasets, the TGF-beta
  // layers or drug bound to epithelium: a drug's caseum-bound dataset is
  // followed by its total.
  for (const char* gone : {"--tgfbr-dynamics", "--tgfb-depletion", "6 - FFTw", "TGFB", "Epith"})
    EXPECT_EQ(usage.find(gone), std::string::npos) << gone;
  // Descriptions start at column 40, so a continuation line is 40 spaces and its text. Joining the
  // two lines in one search proves that nothing stands between them.
  EXPECT_NE(usage.find("INH Caseum Bound Concentration\n" + std::string(40, ' ') + "INH Total Concentration\n"),
            std::string::npos)
      << usage;
  const std::string pad(40, ' ');
  // Ending the search text with the next option shows that the list stops at 5, in line with the
  // refusal of method 6 in the next test.
  EXPECT_NE(usage.find("  --diffusion arg (=4)                  Diffusion method:\n" + pad + "3 - FTCS Grid Swap\n" +
                       pad + "4 - ADE Grid Swap\n" + pad + "5 - FFTw Grid Swap\n  --odesolver"),
            std::string::npos)
      << usage;
}

TEST(LegacyStartup, ErrorsEndWithTheUsageText)
{
  const std::string usage = usageText();
  const std::string vg = versionBlock + gridLine;
  struct Case
  {
    std::vector<std::string> args;
    std::string out, err;
  };
  // The two unknown options fail while parsing, hence no grid line. The others parse and are
  // refused by value, with the message set between blank lines. "INH," splits at the comma into
  // INH and an empty name, which is refused rather than ignored.
  const Case cases[] = {
      {{"--tgfbr-dynamics", "1"},
       versionBlock + usage,
       "Error processing arguments: unrecognised option '--tgfbr-dynamics'\n"},
      {{"--tgfb-depletion", "5"},
       versionBlock + usage,
       "Error processing arguments: unrecognised option '--tgfb-depletion'\n"},
      {{"--diffusion", "6", "params.xml"}, vg + usage, "\n*** ERROR: Invalid Diffusion method: 6\n\n"},
      {{"--diffusion=-2", "params.xml"}, vg + usage, "\n*** ERROR: Invalid Diffusion method: -2\n\n"},
      {{"--csv-interval", "-1", "params.xml"}, vg + usage, "\n*** ERROR: csv interval of -1 is < 0\n\n"},
      {{"--antibiotics-to-include", "INH,INH", "--script", "--timesteps", "0", "params.xml"},
       vg + usage,
       "\n*** ERROR: Antibiotics to include 'INH,INH': INH is named twice\n\n"},
      {{"--antibiotics-to-include", "INH,", "--script", "--timesteps", "0", "params.xml"},
       vg + usage,
       "\n*** ERROR: Antibiotics to include 'INH,': a name is empty\n\n"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.args.front());
    const ProgramRun r = runLegacy(c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
  }
}

TEST(LegacyStartup, TheOutputOptionNamesAFolder)
{
  // The first name exists but is a file, the second does not exist, and each has its own message.
  // Standard output is left unchecked here.
  const struct
  {
    const char* output;
    const char* err;
  } cases[] = {{"params.xml", "Specified output directory 'params.xml' is not a folder\n"},
               {"nodir", "Specified output directory 'nodir' does not exist\n"}};
  for (const auto& c : cases)
  {
    const ProgramRun r = runLegacy({"--output", c.output, "params.xml"});
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
  }
}

TEST(LegacyStartup, TheEndingChoosesTheReader)
{
  struct Case
  {
    const char* name;
    bool accepted;
  };
  // The ending is matched in lower case only. "json" passes without any dot, whereas
  // "run.d/params" fails although its folder has one.
  const Case cases[] = {{"params.xml", true}, {"params.json", true}, {"json", true},         {"run.txt", false},
                        {"p.XML", false},     {"p.Json", false},     {"run.d/params", false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // An accepted file starts the run, which ends at once: no step is asked for.
    const ProgramRun r = runLegacy({"--seed", "1", "--script", "--quiet", "--timesteps", "0", c.name});
    if (c.accepted)
    {
      // Reaching the time limit is the normal end of a script run: it is reported on standard
      // error, yet the status is 0.
      EXPECT_EQ(r.err, timeLimitReached(0));
      EXPECT_NE(r.out.find("Simulation grid size:   (100, 100)\n"), std::string::npos) << r.out;
      EXPECT_EQ(r.status, 0);
    }
    else
    {
      EXPECT_EQ(r.err, std::string("Parameter file '") + c.name + "' does not end with .xml, .json or .info.\n");
      EXPECT_EQ(r.status, 1);
    }
  }
}

// The growth law adds rate x count bacteria a step: a rate given as a factor
// (1.00125 for 0.00125) is warned of, rate by rate in table order, and the
// run goes on with it.
TEST(LegacyStartup, AGrowthRateGivenAsAFactorIsWarnedOf)
{
  // With 1000 bacteria, a rate of 0.00125 adds 1.25 in a step, while 1.00125 adds 1001.25. The
  // second rate is exactly 1, the lowest value tested that is warned of. The pairs are given in
  // the opposite order to the expected warnings, so the order comes from the program's table and
  // not from the input.
  writeWithGrowthRates("factors.xml", {{"growthRateExtMtb", "1.00125"}, {"growthRateIntMtbMax", "1"}});
  const ProgramRun r = runLegacy({"--seed", "1", "--script", "--quiet", "--timesteps", "0", "factors.xml"});
  EXPECT_EQ(r.err, "*** WARNING: Mtb.Numbers.growthRateIntMtbMax is 1: a growth rate is the fraction by which the "
                   "bacteria grow in a time step, not a factor.\n"
                   "*** WARNING: Mtb.Numbers.growthRateExtMtb is 1.00125: a growth rate is the fraction by which the "
                   "bacteria grow in a time step, not a factor.\n" +
                       timeLimitReached(0));
  EXPECT_EQ(r.status, 0);

  // Just under 1 there is no warning, which together with the case above places the limit between
  // 0.999 and 1.
  writeWithGrowthRates("fractions.xml", {{"growthRateExtMtb", "0.999"}});
  const ProgramRun below = runLegacy({"--seed", "1", "--script", "--quiet", "--timesteps", "0", "fractions.xml"});
  EXPECT_EQ(below.err, timeLimitReached(0));
  EXPECT_EQ(below.status, 0);
}

// Texts nested deeper than any parameter file are refused before the reader
// sees them (each ended in "Segmentation fault": the XML and JSON readers
// recurse per level, and the tree they build is freed the same way), and an
// input that is no regular file before it is opened: the parameter file, or
// a file an INFO #include names (each read without end or waited for ever).
TEST(LegacyStartup, InputsAreRefusedBeforeTheReaderSeesThem)
{
  const std::string& dir = workspace();
  const auto repeat = [](const std::string& text, int times)
  {
    std::string all;
    for (int i = 0; i < times; ++i)
      all += text;
    return all;
  };
  // The tags are balanced, so depth is the one thing to object to: 30000 levels inside YB and
  // Unknown, against a limit of 256.
  std::ofstream(dir + "/deep.xml") << "<YB><Unknown>" + repeat("<a>", 30000) + repeat("</a>", 30000) +
                                          "</Unknown></YB>\n";
  std::ofstream(dir + "/deep.json") << "{\"YB\": " + repeat("{\"a\": ", 80000) + "\"1\"" + repeat("}", 80000) + "}\n";
  // One closing brace more than the opening ones in the repeated part, for the brace that opens
  // YB.
  std::ofstream(dir + "/deep.info") << "YB\n{\n" + repeat("a {\n", 1000000) + repeat("}\n", 1000001);
  // The link's name ends in .json and so passes the ending check; what it points to is a device
  // that delivers zero bytes for ever.
  fs::create_symlink("/dev/zero", dir + "/zero.json");
  // Opening a pipe for reading blocks until something opens it for writing, and nothing here does.
  mkfifo((dir + "/wait.info").c_str(), 0600);
  std::ofstream(dir + "/zero-include.info") << "YB\n{\n#include \"/dev/zero\"\n}\n";
  // Includes the pipe made above, so wait.info has to exist while this case runs. The message
  // names the included file as the #include spells it, not the file that includes it.
  std::ofstream(dir + "/fifo-include.info") << "YB\n{\n    a 1\n    #include \"wait.info\"\n}\n";
  const std::string vg = versionBlock + gridLine;
  struct Case
  {
    const char* file;
    std::string out, err;
  };
  const Case cases[] = {
      {"deep.xml", vg, "\n*** ERROR: Parameter file 'deep.xml' nests deeper than 256 levels\n\n"},
      {"deep.json", vg, "\n*** ERROR: Parameter file 'deep.json' nests deeper than 256 levels\n\n"},
      {"deep.info", vg, "\n*** ERROR: Parameter file 'deep.info' nests deeper than 256 levels\n\n"},
      {"zero.json", vg, "\n*** ERROR: 'zero.json' is not a regular file\n\n"},
      {"wait.info", vg, "\n*** ERROR: 'wait.info' is not a regular file\n\n"},
      {"zero-include.info", vg, "\n*** ERROR: '/dev/zero' is not a regular file\n\n"},
      {"fifo-include.info", vg, "\n*** ERROR: 'wait.info' is not a regular file\n\n"},
  };
  // A run that reads or waits without end is killed: it fails its case.
  RunEnvironment env;
  env.timeLimitSeconds = 120;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.file);
    const ProgramRun r = runProgram(YB_SIMULATOR_LEGACY_PATH, "simulator-legacy", {c.file}, dir, env);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
  }
  // Removed after the last case, since one input depends on another. Removing the symbolic link
  // leaves its target alone.
  for (const Case& c : cases)
    fs::remove(dir + "/" + c.file);
}

// Each form's file that cannot be read is named with the reason (each said
// "<unspecified file>: read error", or for an INFO file with a byte-order
// mark reported all its 77 rows missing), without the usage text: the
// command line was right. The shipped set followed by 3 GiB of NUL bytes
// (sparse: no room on the disk) reached 6.3 GB before failing; it is refused
// before it is read, in a child that cannot take 4 GiB of memory.
TEST(LegacyStartup, InputsThatCannotBeReadNameTheFileAndTheReason)
{
  const std::string& dir = workspace();
  pt::ptree keyed;
  pt::read_json(dir + "/params.json", keyed);
  // The temporary stream closes at the end of the statement, so the three mark bytes are in the
  // file before the block below appends to it.
  std::ofstream(dir + "/bom.info", std::ios::binary) << "\xEF\xBB\xBF";
  {
    // The inner block closes the stream, so the text is fully written before huge.info is copied
    // from this file.
    std::ofstream info(dir + "/bom.info", std::ios::binary | std::ios::app);
    pt::write_info(info, keyed);
  }
  std::string json;
  {
    std::ifstream in(dir + "/params.json", std::ios::binary);
    json.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::ofstream(dir + "/nul.json", std::ios::binary)
      << json.substr(0, json.find('\n') + 1) + '\0' + json.substr(json.find('\n') + 1);
  std::ofstream(dir + "/broken.json") << "{\"YB\":\n {\"a\": }\n}\n";
  // 3 x 2^30 + 1 = 3221225473, the length quoted in the message below. The LL is needed because 3
  // << 30 does not fit in a 32-bit int.
  const long long size = (3LL << 30) + 1;
  fs::copy_file(dir + "/params.json", dir + "/huge.json");
  // truncate also lengthens a file: the part past the copied text reads as NUL bytes.
  ASSERT_EQ(truncate((dir + "/huge.json").c_str(), size), 0);
  fs::copy_file(dir + "/bom.info", dir + "/huge.info");
  ASSERT_EQ(truncate((dir + "/huge.info").c_str(), size), 0);
  // Repeated slashes count as one, so this path leads to a file that exists, and its length is the
  // sole reason to fail.
  const std::string tooLong = std::string(4100, '/') + dir + "/bom.info";  // past PATH_MAX
  const std::string vg = versionBlock + gridLine;
  const std::string cannotRead = "\n*** ERROR: Cannot read parameter file '";
  const std::string tooLarge = "': it is 3221225473 bytes long, more than the limit of 67108864 bytes\n\n";
  struct Case
  {
    std::string file;
    std::string err;
    int status;
  };
  // The first case is the one that must succeed: the byte-order mark is skipped and the run ends
  // normally with status 0.
  const Case cases[] = {
      {"bom.info", timeLimitReached(0), 0},
      {"missing.json", cannotRead + "missing.json': No such file or directory\n\n", 1},
      {"missing.info", cannotRead + "missing.info': No such file or directory\n\n", 1},
      {"missing.xml", cannotRead + "missing.xml': No such file or directory\n\n", 1},
      {tooLong, cannotRead + tooLong + "': File name too long\n\n", 1},
      {"nul.json", cannotRead + "nul.json': it holds a NUL byte on line 2, so it is no text file\n\n", 1},
      {"broken.json", cannotRead + "broken.json': line 2: expected value\n\n", 1},
      {"huge.json", cannotRead + "huge.json" + tooLarge, 1},
      {"huge.info", cannotRead + "huge.info" + tooLarge, 1},
  };
  RunEnvironment env;
  env.timeLimitSeconds = 120;
  // More than the 3 GiB file, but too little for the file and a second copy of it.
  env.addressSpaceLimit = 4LL << 30;
  for (const Case& c : cases)
  {
    // Shortened because the over-long path would put more than 4100 characters into each failure
    // message.
    SCOPED_TRACE(c.file.substr(0, 40));
    const ProgramRun r = runProgram(YB_SIMULATOR_LEGACY_PATH, "simulator-legacy",
                                    {"--seed", "1", "--script", "--quiet", "--timesteps", "0", c.file}, dir, env);
    // Just the start is compared, since the accepted file goes on to a run that may print more.
    EXPECT_EQ(r.out.substr(0, vg.size()), vg);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
  for (const char* name : {"bom.info", "nul.json", "broken.json", "huge.json", "huge.info"})
    fs::remove(dir + "/" + name);
}

TEST(LegacyStartup, ABadSampleCountEndsTheStartUp)
{
  const ProgramRun r = runLegacy({"--seed", "1", "--rand-growth-samples", "0", "params.xml"});
  // Refused although neither --rand-growth nor --fba is given. The message is followed by "Fatal
  // error".
  EXPECT_EQ(r.err, "\n*** ERROR: invalid mtb number of random growth samples of 0, it should be >= 1.\n\n"
                   "Fatal error\n");
  EXPECT_EQ(r.status, 1);
}

// In process: the record start-up builds from the command line.
TEST(LegacyStartup, TheSamplingRecordTakesItsFiveValuesInOrder)
{
  const std::string lookup = std::string(YB_SOURCE_DIR) + "/simulation/Lookup.txt.gz";
  // The three counts differ from each other, so a swap between them would show in the checks
  // below.
  std::vector<std::string> words = {
      "simulator-legacy",  "--seed", "1",     "--rand-growth-samples", "20",   "--biomass-samples", "5",
      "--reserve-samples", "7",      "--fba", "--fba-lookup-file",     lookup, shippedParams};
  // The pointers refer to the strings' own buffers, so words must stay alive and unchanged until
  // processArguments returns. The list has no closing null pointer; the count passed with it gives
  // its length.
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  StartupArguments args;
  // Keeps what processArguments prints out of the test's output. The capture ends before the first
  // assertion, so a failing one cannot leave it active.
  testing::internal::CaptureStdout();
  const std::optional<int> status = processArguments(static_cast<int>(argv.size()), argv.data(), args);
  testing::internal::GetCapturedStdout();
  // An empty result means that start-up should go on; a value would be the exit status to end
  // with.
  ASSERT_FALSE(status);
  // Both flags depend on whether the option was given: --fba is among the words and
  // --mtb-as-agents is not, so they are true and false.
  const MtbStat s =
      mtbStatOf(startupSampleCounts(args), args._values.count("fba") > 0, args._values.count("mtb-as-agents") > 0);
  EXPECT_EQ(s.growthRateSamples, 20);
  EXPECT_EQ(s.biomassSamples, 0);  // bacteria as numbers keep no biomass bins
  EXPECT_EQ(s.reserveSamples, 7);
  EXPECT_EQ(s.minTotGrowthRate, 0.0);
  EXPECT_EQ(s.maxTotGrowthRate, 0.007);
}
