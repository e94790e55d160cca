// simulator-legacy in script mode: a seeded course on the shipped parameter
// file writes the legacy statistics file and saved states, resumes from its
// own state, and refuses the other program's states (as that one refuses its).

#include "model/params/params.h"
#include "tests/app/csvcells.h"
#include "tests/app/filelines.h"
#include "tests/app/programrun.h"
#include "tests/app/runlines.h"
#include "tests/app/scriptinputs.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
namespace pt = boost::property_tree;

namespace
{
const std::string shippedParams = std::string(YB_SOURCE_DIR) + "/simulation/params.xml";

ProgramRun simulate(const char* program, const char* name, const std::vector<std::string>& options,
                    const fs::path& workDir, const std::string& params = shippedParams)
{
  std::vector<std::string> args = {"--script", "--quiet"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(params);
  return runProgram(program, name, args, workDir.string());
}

ProgramRun simulateLegacy(const std::vector<std::string>& options, const fs::path& workDir,
                          const std::string& params = shippedParams)
{
  return simulate(YB_SIMULATOR_LEGACY_PATH, "simulator-legacy", options, workDir, params);
}

struct RowsWithoutDefault
{
  std::vector<std::string> attributes;  // group path, "/<xmlattr>/", name
  template <class T>
  void visit(const T&, const ParamDescriptor<T>& d)
  {
    if (!d._default)
      attributes.push_back(d._path + "/<xmlattr>/" + d._name);
  }
};

// A file of only the rows without a default (the shipped values), the
// macrophage and source counts that computeParams needs, and the shipped
// initial placement: every other row takes its default.
std::string writeMinimalParams(const fs::path& dir)
{
  RowsWithoutDefault rows;
  Params(Pos2D(100, 100)).visitProperties(rows);
  rows.attributes.insert(rows.attributes.end(), {"Core.Mac/<xmlattr>/initNumber", "Core/<xmlattr>/nrSources"});

  pt::ptree shipped;
  pt::read_xml(shippedParams, shipped, pt::xml_parser::trim_whitespace);
  shipped.put("YB.Core.Mac.<xmlattr>.initNumber", "105");
  shipped.put("YB.Core.<xmlattr>.nrSources", "50");
  pt::ptree minimal;
  for (std::string key : rows.attributes)
  {
    std::replace(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(key.find("/<xmlattr>")), '.', '/');
    const pt::ptree::path_type path("YB/" + key, '/');
    minimal.put(path, shipped.get<std::string>(path));
  }
  minimal.put_child("YB.Init", shipped.get_child("YB.Init"));
  const std::string file = (dir / "minimal.xml").string();
  pt::write_xml(file, minimal, std::locale(), pt::xml_writer_make_settings<std::string>(' ', 4));
  return file;
}

// Whether the archive holds an element of that name, with or without attributes.
bool hasElement(const std::string& archive, const std::string& name)
{
  return archive.find("<" + name + ">") != std::string::npos || archive.find("<" + name + " ") != std::string::npos;
}

// Two seeded days with a state every day and a row every hour, run once for
// all the cases.
class LegacyScriptTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    _dir = fs::temp_directory_path() / ("yb-legacy-script-" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    fs::create_directories(_dir / "whole");
    _whole = new ProgramRun(simulateLegacy(
        {"--seed", "1", "--timesteps", "288", "--csv-interval", "6", "--state-interval", "144", "--output", "whole"},
        _dir));
  }
  static void TearDownTestSuite()
  {
    delete _whole;
    fs::remove_all(_dir);
  }

  void SetUp() override { ASSERT_EQ(_whole->status, 0) << _whole->err; }

  static fs::path _dir;
  static ProgramRun* _whole;
};

fs::path LegacyScriptTest::_dir;
ProgramRun* LegacyScriptTest::_whole = nullptr;
}  // namespace

// The outputs are set up after the first refresh of the display copy, so the
// first row and state are those of the first interval after the start.
TEST_F(LegacyScriptTest, TheLegacyStatisticsFileAndStates)
{
  EXPECT_NE(_whole->out.find("Simulation grid size:   (100, 100)\n"), std::string::npos);
  EXPECT_EQ(_whole->err, timeLimitReached(288));
  const std::vector<std::string> lines = fileLines(_dir / "whole" / "seed1.csv");
  ASSERT_EQ(lines.size(), 49u) << "the header and a row every hour from the first";
  const std::vector<std::string> header = cellsOf(lines[0]);
  ASSERT_EQ(header.size(), 293u);
  EXPECT_EQ(header[0], "time");
  EXPECT_EQ(header[117], "MaIntDelivery");
  EXPECT_EQ(header[118], "TNF");
  EXPECT_EQ(header[125], "LesionSize");
  EXPECT_EQ(header[281], "freeIFx");
  EXPECT_EQ(header[292], "TcellsInGran");
  EXPECT_EQ(std::stoi(lines[1]), 6);
  EXPECT_EQ(std::stoi(lines[48]), 288);
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(cellsOf(lines[i]).size(), 293u) << "row " << i;

  for (const char* name : {"001d00h00m.state.gz", "002d00h00m.state.gz"})
  {
    const std::string state = gunzipped(_dir / "whole" / name);
    EXPECT_NE(state.find("<YB class_id=\"0\" tracking_level=\"0\" version=\"3488\">"), std::string::npos) << name;
    for (const char* element : {"_mtbStat", "_statsPrevious", "_stats", "g_Rand"})
      EXPECT_TRUE(hasElement(state, element)) << name << " " << element;
    for (const char* element : {"_dcellList", "_pLymphatics", "_inGran", "_TGFBActive", "_collagen", "TimePerStep"})
      EXPECT_FALSE(hasElement(state, element)) << name << " " << element;
  }
  EXPECT_FALSE(fs::exists(_dir / "whole" / "000d00h00m.state.gz"));
}

// The second day from the first day's state is the whole run's second day:
// the same rows and the same last state.
TEST_F(LegacyScriptTest, AResumedRunContinuesAsTheWholeRun)
{
  fs::create_directories(_dir / "resumed");
  const ProgramRun resumed =
      simulateLegacy({"--load-state", (_dir / "whole" / "001d00h00m.state.gz").string(), "--timesteps", "288",
                      "--csv-interval", "6", "--state-interval", "144", "--output", "resumed"},
                     _dir);
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  const std::vector<std::string> rows = rowsAfter(_dir / "resumed" / "seed1.csv", 144);
  EXPECT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows, rowsAfter(_dir / "whole" / "seed1.csv", 144));
  EXPECT_EQ(gunzipped(_dir / "resumed" / "002d00h00m.state.gz"), gunzipped(_dir / "whole" / "002d00h00m.state.gz"));
  fs::remove_all(_dir / "resumed");
}

// The growth law adds rate x count bacteria a step, and the six growth
// rates' defaults are the fractions the shipped file gives: a file without
// them runs as the shipped one.
TEST_F(LegacyScriptTest, AFileWithoutTheGrowthRatesRunsAsTheShippedOne)
{
  const fs::path work = _dir / "defaults";
  fs::create_directories(work / "run");
  std::ifstream shipped(shippedParams);
  std::string text;
  int dropped = 0;
  for (std::string line; std::getline(shipped, line);)
  {
    const std::size_t at = line.find_first_not_of(' ');
    const bool rate = at != std::string::npos &&
                      (line.compare(at, 16, "growthRateIntMtb") == 0 || line.compare(at, 16, "growthRateExtMtb") == 0);
    if (rate && line.find("Caseated") == std::string::npos)
      ++dropped;
    else
      text += line + "\n";
  }
  ASSERT_EQ(dropped, 6);
  const std::string params = (work / "defaults.xml").string();
  std::ofstream(params) << text;
  const ProgramRun run =
      simulateLegacy({"--seed", "1", "--timesteps", "288", "--csv-interval", "6", "--output", "run"}, work, params);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, timeLimitReached(288));
  const std::vector<std::string> lines = fileLines(work / "run" / "seed1.csv");
  EXPECT_EQ(lines.size(), 49u);
  EXPECT_TRUE(lines == fileLines(_dir / "whole" / "seed1.csv")) << "the rows differ from the shipped file's";
  fs::remove_all(work);
}

// A file that relies on the defaults for everything that has one: the
// growth rates are the fractions the growth law expects, so the infection
// stays as small as the shipped file's (thousands of bacteria by the second
// day while they were factors).
TEST_F(LegacyScriptTest, AMinimalFileKeepsTheInfectionSmall)
{
  const fs::path work = _dir / "minimal";
  fs::create_directories(work / "run");
  const ProgramRun run =
      simulateLegacy({"--seed", "1", "--timesteps", "288", "--csv-interval", "144", "--output", "run"}, work,
                     writeMinimalParams(work));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, timeLimitReached(288));
  const std::vector<std::string> lines = fileLines(work / "run" / "seed1.csv");
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> header = cellsOf(lines[0]);
  const auto column = [&header](const char* name)
  { return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin()); };
  for (std::size_t row = 1; row < lines.size(); ++row)
  {
    const std::vector<std::string> cells = cellsOf(lines[row]);
    const double bacteria = std::stod(cells.at(column("TotMtb.")));
    EXPECT_GT(bacteria, 1.0) << "day " << row;
    EXPECT_LT(bacteria, 10.0) << "day " << row;
  }
  fs::remove_all(work);
}

// A loaded state's drug records keep the parameters the state holds: the
// parameter file the resumed run starts with does not set them again.
TEST_F(LegacyScriptTest, AResumedRunsDrugsKeepTheParametersOfTheirState)
{
  const fs::path work = _dir / "drugs";
  fs::create_directories(work / "saved");
  fs::create_directories(work / "resumed");
  // The shipped file with INH's degradation rate changed.
  std::ifstream shipped(shippedParams);
  std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  const std::size_t rate = text.find("degRateConst = \"", text.find("<INH"));
  ASSERT_NE(rate, std::string::npos);
  text.replace(rate, text.find('"', rate + 16) - rate + 1, "degRateConst = \"7.5e-09\"");
  const std::string changed = (work / "changed.xml").string();
  std::ofstream(changed) << text;

  const std::vector<std::string> drug = {"--seed", "1", "--antibiotics-to-include", "INH", "--state-interval", "1"};
  std::vector<std::string> first = drug;
  first.insert(first.end(), {"--timesteps", "1", "--output", "saved"});
  const ProgramRun saved = simulateLegacy(first, work, changed);
  ASSERT_EQ(saved.status, 0) << saved.err;
  std::vector<std::string> second = drug;
  second.insert(second.end(), {"--timesteps", "2", "--output", "resumed", "--load-state",
                               (work / "saved" / "000d00h10m.state.gz").string()});
  const ProgramRun resumed = simulateLegacy(second, work);
  ASSERT_EQ(resumed.status, 0) << resumed.err;

  // The record's rate as each state holds it.
  const auto rateIn = [](const std::string& state)
  {
    const std::size_t at = state.find("<_degRateConst>");
    return at == std::string::npos ? -1.0 : std::stod(state.substr(at + 15));
  };
  EXPECT_EQ(rateIn(gunzipped(work / "saved" / "000d00h10m.state.gz")), 7.5e-09);
  EXPECT_EQ(rateIn(gunzipped(work / "resumed" / "000d00h20m.state.gz")), 7.5e-09);
  // Nothing of the shipped file's drug records is read again.
  EXPECT_EQ(resumed.err.find("not found for antibiotic"), std::string::npos) << resumed.err;
  fs::remove_all(work);
}

// Each program's saved state is refused by the other: the version warning,
// then the program and version that saved it (it was the archive's error at
// the first element the reader's form lacks).
TEST_F(LegacyScriptTest, EachProgramRefusesTheOthersState)
{
  const fs::path work = _dir / "other";
  fs::create_directories(work / "sim");
  const ProgramRun sim =
      simulate(YB_SIMULATOR_PATH, "simulator",
               {"--seed", "1", "--timesteps", "0", "--state-interval", "1", "--output", "sim"}, work);
  ASSERT_EQ(sim.status, 0) << sim.err;
  const fs::path simState = work / "sim" / "000d00h00m.state.gz";
  const fs::path legacyState = _dir / "whole" / "001d00h00m.state.gz";

  const ProgramRun intoLegacy = simulateLegacy({"--timesteps", "1", "--load-state", simState.string()}, work);
  EXPECT_EQ(intoLegacy.status, 1);
  EXPECT_EQ(intoLegacy.err, "Warning: Serialization version mismatch!  Trying to serialize 4386 but program is "
                            "3488\n*** ERROR: Cannot load saved state '" +
                                simState.string() +
                                "': it was saved by simulator r4386 (state version 4386), not by this program "
                                "(state version 3488)\n");

  const ProgramRun intoSimulator =
      simulate(YB_SIMULATOR_PATH, "simulator", {"--timesteps", "145", "--load-state", legacyState.string()}, work);
  EXPECT_EQ(intoSimulator.status, 1);
  EXPECT_EQ(intoSimulator.err, "Warning: Serialization version mismatch!  Trying to serialize 3488 but program "
                               "is 4386\n*** ERROR: Cannot load saved state '" +
                                   legacyState.string() +
                                   "': it was saved by simulator-legacy r3510 (state version 3488), not by this "
                                   "program (state version 4386)\n");
  fs::remove_all(work);
}

// A count the rest of the file cannot hold is refused naming its element,
// before anything is sized for it (it ended with a bare "std::bad_alloc").
TEST_F(LegacyScriptTest, ACountTheFileCannotHoldIsRefused)
{
  const fs::path work = _dir / "count";
  fs::create_directories(work);
  std::string xml = gunzipped(_dir / "whole" / "001d00h00m.state.gz");
  const std::size_t at = xml.find("<count>");
  xml.replace(at + 7, xml.find("</count>", at) - at - 7, "2000000000");
  std::ofstream(work / "huge.state", std::ios::binary) << xml;
  const ProgramRun run = simulateLegacy({"--timesteps", "150", "--load-state", "huge.state"}, work);
  EXPECT_EQ(run.err, "*** ERROR: Cannot load saved state 'huge.state': Invalid saved state: <_nKillings> count "
                     "2000000000 is more entries than the rest of the file can hold\n");
  EXPECT_EQ(run.status, 1);
  fs::remove_all(work);
}

TEST(LegacyScriptInputs, AResumedRunGoesOnWithTheLoadedStatesDiffusionMethodAndThreshold)
{
  const fs::path work = fs::temp_directory_path() / ("yb-legacy-resume-" + std::to_string(::getpid()));
  expectResumedRunKeepsTheLoadedState(YB_SIMULATOR_LEGACY_PATH, "simulator-legacy", work);
  fs::remove_all(work);
}

TEST(LegacyScriptInputs, ASettingsFileBesideTheProgramChangesNothingItWrites)
{
  const fs::path work = fs::temp_directory_path() / ("yb-legacy-settings-" + std::to_string(::getpid()));
  expectSettingsFileChangesNoScriptRun(YB_SIMULATOR_LEGACY_PATH, "simulator-legacy", work);
  fs::remove_all(work);
}
