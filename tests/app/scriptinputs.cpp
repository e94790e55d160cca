/*
 * Runs a given program in script mode several times and compares the files and text of those runs
 * as strings. One check saves a state, edits it, runs on from it and then resumes that second run
 * halfway; the other runs two copies of the program that differ in one file beside them. Both
 * empty the working folder first, so it must hold nothing worth keeping.
 */
#include "tests/app/scriptinputs.h"

#include "tests/app/filelines.h"
#include "tests/app/programrun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string shippedParams = std::string(YB_SOURCE_DIR) + "/simulation/params.xml";

// The program runs in workDir, so a relative path such as "--output out" means workDir/out. The
// options come in by value, which leaves the caller's list as it was.
ProgramRun script(const std::string& program, const std::string& name, std::vector<std::string> options,
                  const fs::path& workDir, const std::string& params = shippedParams)
{
  options.insert(options.begin(), {"--script", "--quiet", "--dim", "20"});
  options.push_back(params);
  return runProgram(program, name, options, workDir.string());
}

std::string fileText(const fs::path& file)
{
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the text of a saved state's element begins (npos when it has none).
std::size_t elementStart(const std::string& state, const std::string& name)
{
  const std::string open = "<" + name + ">";
  const std::size_t at = state.find(open);
  // npos is passed on as it is, since adding the tag's length would wrap it round to a small
  // offset that looks valid. For "<diffusionMethod>3<" the result is 17, the place of the 3.
  return at == std::string::npos ? at : at + open.size();
}

// The text ends at the next '<', so this suits elements without children. A missing element and an
// empty one both give an empty string.
std::string elementText(const std::string& state, const std::string& name)
{
  const std::size_t from = elementStart(state, name);
  return from == std::string::npos ? std::string() : state.substr(from, state.find('<', from) - from);
}

// Every file of an output folder by name, states unpacked (their gzip header
// is no output of the model).
std::map<std::string, std::string> outputsIn(const fs::path& folder)
{
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
  {
    const std::string name = entry.path().filename().string();
    files[name] = entry.path().extension() == ".gz" ? gunzipped(entry.path().string()) : fileText(entry.path());
  }
  return files;
}

// The settings file of a window session that changed what it could: the
// stopping criteria, the granuloma border and its threshold 15 (a TNF area
// threshold of 0.75), the layers, the datasets, the mapping and the agent panel.
const char* const windowSettings = "[Simulation]\n"
                                   "delay=1\n"
                                   "stopClearance=false\n"
                                   "stopTime=false\n"
                                   "stopTimeStep=1440\n"
                                   "\n"
                                   "[Visualization]\n"
                                   "blend=true\n"
                                   "drawAgents=false\n"
                                   "drawHeightPlot=true\n"
                                   "drawSmoke=false\n"
                                   "Granuloma\\drawGranulomaBorder=true\n"
                                   "Granuloma\\granulomaDataset=5\n"
                                   "Granuloma\\threshold=15\n"
                                   "\n"
                                   "[AgentSettings]\n"
                                   "SquareAgents=true\n"
                                   "MrENBL=false\n"
                                   "\n"
                                   "[Scalars]\n"
                                   "smokeDataset=3\n"
                                   "\n"
                                   "[ColorMap]\n"
                                   "mappingMethod=1\n";
}  // namespace

// The run "start" gives a state at step 10, "whole" goes from the edited state to step 100, and
// "resumed" goes from whole's state at step 50 to the same end. work must be an absolute path,
// since the program runs inside it and is also given a path built from it.
void expectResumedRunKeepsTheLoadedState(const std::string& program, const std::string& name, const fs::path& work)
{
  fs::remove_all(work);
  for (const char* folder : {"start", "whole", "resumed"})
    fs::create_directories(work / folder);
  const ProgramRun start = script(
      program, name,
      {"--seed", "1", "--diffusion", "3", "--timesteps", "10", "--state-interval", "10", "--output", "start"}, work);
  ASSERT_EQ(start.status, 0) << start.err;
  // A step is ten minutes, so step 10 is 100 minutes or 01h40m; steps 50 and 100 below are 08h20m
  // and 16h40m.
  std::string state = gunzipped((work / "start" / "000d01h40m.state.gz").string());
  ASSERT_EQ(elementText(state, "diffusionMethod"), "3");
  // The threshold a window session with the border slider at 15 gives the
  // model; a script run starts from 0.5.
  const std::size_t threshold = elementStart(state, "_areaThresholdTNF");
  // Without this stop a missing element would make the replace throw std::out_of_range.
  ASSERT_NE(threshold, std::string::npos);
  state.replace(threshold, state.find('<', threshold) - threshold, "7.50000000000000000e-01");
  // The temporary stream closes at the end of the statement, so the state is written out before
  // the next run loads it.
  std::ofstream(work / "start.state", std::ios::binary) << state;

  // --timesteps names the step to end at, not a number of further steps: both runs end at 100, one
  // from step 10 and the other from step 50.
  const std::vector<std::string> course = {"--timesteps", "100", "--csv-interval", "1", "--state-interval", "50"};
  std::vector<std::string> wholeOptions = course;
  wholeOptions.insert(wholeOptions.end(), {"--diffusion", "3", "--load-state", "start.state", "--output", "whole"});
  const ProgramRun whole = script(program, name, wholeOptions, work);
  ASSERT_EQ(whole.status, 0) << whole.err;
  // --diffusion is left out here, so the method can come only from the loaded state; a fall back
  // to the default would show in the last state.
  std::vector<std::string> resumedOptions = course;
  resumedOptions.insert(resumedOptions.end(),
                        {"--load-state", (work / "whole" / "000d08h20m.state.gz").string(), "--output", "resumed"});
  const ProgramRun resumed = script(program, name, resumedOptions, work);
  ASSERT_EQ(resumed.status, 0) << resumed.err;

  const std::string last = gunzipped((work / "resumed" / "000d16h40m.state.gz").string());
  EXPECT_EQ(elementText(last, "diffusionMethod"), "3");
  EXPECT_EQ(elementText(last, "_areaThresholdTNF"), "7.50000000000000000e-01");
  // Compared whole: a difference of two states or rows would be too long to show.
  EXPECT_TRUE(last == gunzipped((work / "whole" / "000d16h40m.state.gz").string())) << "the last states differ";
  const std::vector<std::string> rows = rowsAfter(work / "resumed" / "seed1.csv", 50);
  const std::vector<std::string> wholeRows = rowsAfter(work / "whole" / "seed1.csv", 50);
  EXPECT_EQ(wholeRows.size(), 50u);
  std::size_t same = 0;
  // Counts equal rows up to the first difference or the end of the shorter list. Index 0 is step
  // 51, so same = 12 means that step 63 is the first to differ.
  while (same < rows.size() && same < wholeRows.size() && rows[same] == wholeRows[same])
    ++same;
  EXPECT_EQ(same, 50u) << "the resumed run's rows from step " << same + 51 << " on";
}

fs::path writeClearedParams(const fs::path& folder)
{
  std::string cleared = fileText(shippedParams);
  const std::size_t infection = cleared.find("<Mac pos = \"center\"");
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value. If it fails,
  // the parameters are written unchanged.
  EXPECT_NE(infection, std::string::npos) << "the shipped parameters start from no infected macrophage";
  if (infection != std::string::npos)
    cleared.erase(infection, cleared.find("/>", infection) + 2 - infection);
  const fs::path file = folder / "cleared.xml";
  std::ofstream(file) << cleared;
  return file;
}

void expectSettingsFileChangesNoScriptRun(const std::string& program, const std::string& name, const fs::path& work)
{
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string clearedParams = writeClearedParams(work).string();

  // The settings file is found in the folder of the program itself.
  for (const char* folder : {"plain", "settled"})
  {
    fs::create_directories(work / folder);
    fs::copy_file(program, work / folder / name);
    fs::permissions(work / folder / name, fs::perms::owner_all, fs::perm_options::add);
  }
  std::ofstream(work / "settled" / ".config") << windowSettings;

  const struct
  {
    std::string params;
    const char* timeSteps;
  } cases[] = {{shippedParams, "50"}, {clearedParams, "30"}};
  // The cleared case has to come last: each case empties out, and the check after the loop reads
  // what the last one left. A full run of 30 steps would write a header and rows 0 to 30, 32
  // lines, so fewer than 30 shows an early end.
  for (const auto& c : cases)
  {
    std::map<std::string, std::string> outputs[2];
    ProgramRun runs[2];
    int k = 0;
    for (const char* folder : {"plain", "settled"})
    {
      const fs::path dir = work / folder;
      fs::remove_all(dir / "out");
      fs::create_directories(dir / "out");
      runs[k] = script((dir / name).string(), name,
                       {"--seed", "1", "--timesteps", c.timeSteps, "--csv-interval", "1", "--state-interval", "10",
                        "--output", "out"},
                       dir, c.params);
      EXPECT_EQ(runs[k].status, 0) << folder << " " << c.params << ": " << runs[k].err;
      outputs[k++] = outputsIn(dir / "out");
    }
    EXPECT_EQ(runs[1].out, runs[0].out) << c.params;
    EXPECT_EQ(runs[1].err, runs[0].err) << c.params;
    // Equal counts, with each plain file found among the settled ones below, mean that neither run
    // wrote a file the other lacks.
    EXPECT_EQ(outputs[1].size(), outputs[0].size()) << c.params;
    for (const auto& [file, text] : outputs[0])
      EXPECT_TRUE(outputs[1].count(file) > 0 && outputs[1][file] == text) << c.params << ": " << file;
    EXPECT_EQ(fileText(work / "settled" / ".config"), windowSettings) << "a script run never writes the file";
  }
  // The cleared infection stops the run at once: the clearance stop is tried.
  EXPECT_LT(fileLines(work / "plain" / "out" / "seed1.csv").size(), 30u);
}
