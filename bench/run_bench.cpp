// A whole run of the default model as script mode runs it: the shipped
// parameter file on 100 x 100, the probability recruitment, ADE diffusion,
// ODE method 4, seed 1, and after every step the display clone into the
// previous copy. Prints the wall time and the milliseconds per step (wall
// and processor time), the step split into phases (elapsed time, see
// StepPhaseTimes) and the display clone (processor time), with the cell
// counts, at days 50, 100, 150, 200 (and at the last day when that is
// another). Processor time leaves out what other work on the machine takes.
// With --state the run starts from a saved state (loaded as the simulator's
// --load-state loads it, over the parameter file) and goes on for N days;
// its seed is the state's.
//
//   run_bench [--days N] [--seed S] [--params FILE] [--state FILE]

#include "app/common/gzipfile.h"
#include "model/core/rand.h"
#include "model/engine/stepphasetimes.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/params/lungparams.h"
#include "model/params/xmlhandler.h"
#include "model/params/zereparam.h"
#include "model/recruitment/recruitmentbase.h"

#include <boost/property_tree/ptree.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace
{
// Allocations made through operator new while counting is on: the step is
// counted, the clone (which copies every agent) is not.
long g_allocations = 0;
bool g_countAllocations = false;
}  // namespace

void* operator new(std::size_t n)
{
  if (g_countAllocations)
    ++g_allocations;
  if (void* p = std::malloc(n ? n : 1))
    return p;
  throw std::bad_alloc();
}

// GCC takes free() of what this operator new returns for a mismatch; both
// are this file's own pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
#pragma GCC diagnostic pop

namespace
{
const Pos2D DIM(100, 100);
const int STEPS_PER_DAY = 144;

struct Options
{
  int days = 200;
  unsigned seed = 1;
  std::string params = std::string(YB_SOURCE_DIR) + "/simulation/params.xml";
  std::string state;
};

bool parseOptions(int argc, char** argv, Options& o)
{
  for (int i = 1; i < argc; ++i)
  {
    const std::string arg = argv[i];
    if (i + 1 >= argc)
      return false;
    const char* value = argv[++i];
    if (arg == "--days")
      o.days = std::atoi(value);
    else if (arg == "--seed")
      o.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
    else if (arg == "--params")
      o.params = value;
    else if (arg == "--state")
      o.state = value;
    else
      return false;
  }
  return o.days > 0;
}

void loadParams(const Options& o, boost::property_tree::ptree& tree)
{
  std::ifstream in(o.params.c_str());
  XMLHandler handler("YB");
  if (!in || !loadParamFile(in, tree, *ZereParam::getInstance(DIM), handler))
    throw std::runtime_error("run_bench: cannot load " + o.params);
}

std::unique_ptr<YbSimulation> newModel()
{
  auto model = std::make_unique<YbSimulation>(DIM, YbGrid::defineMaxAgentsPerCell(false), ModelSwitches{}, 10, 10, 10);
  model->setOdeSolver(static_cast<ODESolvers::ODEMethod>(4));
  model->setDiffusionMethod(DIFF_ADE_SWAP);
  for (int k = 0; k < 2; ++k)
    model->setOutcomeMethod(k, OUTCOME_NONE, 0.05, 144, 1);
  return model;
}

std::unique_ptr<YbSimulation> startModel(const Options& o, boost::property_tree::ptree& tree)
{
  g_Rand.setSeed(o.seed);
  loadParams(o, tree);
  std::unique_ptr<YbSimulation> model = newModel();
  model->setRecruitmentMethod(RECR_PROB, nullptr, o.days * STEPS_PER_DAY, false);
  model->init(tree, true, "");
  model->setAreaThresholdTNF(0.5);
  return model;
}

// As the simulator's --load-state: the state replaces the model (g_Rand
// included), then the drug records take the parameter file's values.
std::unique_ptr<YbSimulation> loadModel(const Options& o, boost::property_tree::ptree& tree)
{
  loadParams(o, tree);
  std::unique_ptr<YbSimulation> model = newModel();
  std::unique_ptr<std::istream> in = openMaybeGzipped(o.state);
  if (!in)
    throw std::runtime_error("run_bench: cannot open " + o.state);
  model->load(*in,
              [](const YbSimulation& loaded)
              {
    if (!(loaded.getCurrentGrid().getRange() == DIM))
      throw std::runtime_error("run_bench: the saved state is not 100 x 100");
  });
  const int stop = model->getTime() + o.days * STEPS_PER_DAY;
  if (!model->getRecruitment() || model->getRecruitment()->getMethod() != static_cast<int>(RECR_PROB))
    model->setRecruitmentMethod(RECR_PROB, nullptr, stop, false);
  model->getCurrentGrid().loadAntibioticParameters(tree);
  model->getCurrentGrid().calculateAntibioticPmats(model->getDiffusion());
  return model;
}

// The sums of a stretch of steps, in seconds: the phases in elapsed time,
// the clone in processor time, the whole step in both.
struct Sums
{
  double phase[StepPhaseTimes::PHASE_COUNT] = {};
  double clone = 0.0;
  double cpu = 0.0;
  double wall = 0.0;
};

void printHeader()
{
  std::printf("%5s %8s %8s | %8s %8s %8s %8s %8s %8s | %5s %5s %5s %5s %5s %5s "
              "%10s %5s %8s\n",
              "day", "wall s", "wall ms", "cpu ms", "diffuse", "sub-agt", "agents", "stats", "clone", "Mac", "DC",
              "Tgam", "Tcyt", "Treg", "Fib", "Mtb", "Cas", "new/step");
}

void printRow(int day, double wall, const Sums& d, int steps, const YbSimulation& m)
{
  const double k = 1000.0 / steps;
  const Stats& s = m.getStats();
  std::printf("%5d %8.1f %8.2f | %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f | %5zu "
              "%5zu %5zu %5zu %5zu %5zu %10.1f %5d %8.1f\n",
              day, wall, d.wall * k, d.cpu * k, d.phase[StepPhaseTimes::DIFFUSION] * k,
              d.phase[StepPhaseTimes::SUBSTEP_AGENTS] * k, d.phase[StepPhaseTimes::OTHER_AGENTS] * k,
              d.phase[StepPhaseTimes::STATISTICS] * k, d.clone * k, m.getMacList().size(), m.getDcellList().size(),
              m.getTgamList().size(), m.getTcytList().size(), m.getTregList().size(), m.getFibroblastList().size(),
              s.getTotExtMtb() + s.getTotIntMtb(), s.getNrCaseated(), static_cast<double>(g_allocations) / steps);
  g_allocations = 0;
  std::fflush(stdout);
}

bool isReportDay(int day, int lastDay)
{
  return day == lastDay || (day % 50 == 0 && day <= 200);
}

int run(const Options& o)
{
  boost::property_tree::ptree tree;
  std::unique_ptr<YbSimulation> model = o.state.empty() ? startModel(o, tree) : loadModel(o, tree);
  const int firstDay = model->getTime() / STEPS_PER_DAY;
  std::unique_ptr<YbSimulation> display(model->clone(nullptr));
  StepPhaseTimes times;
  model->setPhaseTimes(&times);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point begin = Clock::now();
  const int steps = o.days * STEPS_PER_DAY;
  Sums total;
  Sums stretch;
  int stretchSteps = 0;
  printHeader();
  for (int t = 1; t <= steps; ++t)
  {
    const Clock::time_point stepStart = Clock::now();
    const double cpuStart = StepPhaseTimes::threadSeconds();
    // As script mode calls it: the stop test runs before the step, on the
    // display copy's time, so no step of the run is the last one.
    g_countAllocations = true;
    model->solve(false);
    g_countAllocations = false;
    const double cloneStart = StepPhaseTimes::threadSeconds();
    display.reset(model->clone(display.release()));
    const double cpuEnd = StepPhaseTimes::threadSeconds();
    stretch.clone += cpuEnd - cloneStart;
    stretch.cpu += cpuEnd - cpuStart;
    stretch.wall += std::chrono::duration<double>(Clock::now() - stepStart).count();
    ++stretchSteps;
    if (t % STEPS_PER_DAY != 0 || !isReportDay(firstDay + t / STEPS_PER_DAY, firstDay + o.days))
      continue;
    for (int p = 0; p < StepPhaseTimes::PHASE_COUNT; ++p)
    {
      stretch.phase[p] = times.getSeconds(static_cast<StepPhaseTimes::Phase>(p));
      total.phase[p] += stretch.phase[p];
    }
    total.clone += stretch.clone;
    total.cpu += stretch.cpu;
    total.wall += stretch.wall;
    printRow(firstDay + t / STEPS_PER_DAY, std::chrono::duration<double>(Clock::now() - begin).count(), stretch,
             stretchSteps, *model);
    times.clear();
    stretch = Sums();
    stretchSteps = 0;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
  std::printf("whole run: %d days, %d steps, %.1f s wall (%.2f min), %.2f ms "
              "per step wall, %.2f ms processor\n",
              o.days, steps, wall, wall / 60.0, total.wall * 1000.0 / steps, total.cpu * 1000.0 / steps);
  std::printf("rows: the steps since the previous row; cpu ms in processor "
              "time, its parts in elapsed time but clone: diffuse, sub-agt "
              "(sources and molecular passes of the diffusion sub-steps), "
              "agents (the rest of the step but "
              "statistics), stats, clone (the display copy)\n");
  return 0;
}
}  // namespace

int main(int argc, char** argv)
{
  Options o;
  if (!parseOptions(argc, argv, o))
  {
    std::cerr << "usage: " << argv[0] << " [--days N (> 0, default 200)] [--seed S] [--params FILE] [--state FILE]"
              << std::endl;
    return 2;
  }
  try
  {
    return run(o);
  }
  catch (const std::exception& e)
  {
    std::cerr << e.what() << std::endl;
    return 1;
  }
}
