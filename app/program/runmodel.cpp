#include "app/program/runmodel.h"

#include "app/run/maininterface.h"
#include "app/startup/options.h"
#include "app/common/platform.h"
#include "app/run/runcontrol.h"
#include "app/program/progressline.h"
#include "app/program/runmodelparts.h"
#include "app/program/scriptlines.h"
#include "app/run/simulation.h"
#include "app/run/simulationparamlocks.h"
#include "app/run/snapshot.h"
#include "app/startup/startup.h"
#include "gui/agentswidget.h"
#include "gui/window/mainwindow.h"
#include "gui/paramwindow.h"
#include "model/core/rand.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/recruitment/recruitmentbase.h"
#include "model/params/zereparam.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPointer>

#include <sys/sysinfo.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <new>
#include <memory>
#include <stdexcept>

namespace po = boost::program_options;
using namespace runmodeldetail;

bool runmodeldetail::given(const po::variables_map& values, const char* name)
{
  return values.count(name) > 0;
}

void runmodeldetail::printUsageHint(const std::string& programName, StartupArguments& args)
{
  std::string name = programName;
  ::printUsageHint(name.data(), args._options);
}

void runmodeldetail::printError(const std::string& text)
{
  std::cerr << std::endl << "*** ERROR: " << text << std::endl << std::endl;
}

void runmodeldetail::warnMismatch(const char* what, int loaded, int commandLine)
{
  if (loaded == commandLine)
    return;
  std::cerr << std::endl
            << "*** WARNING: " << what << " mismatch, loaded setting: " << loaded
            << " command line setting: " << commandLine << std::endl
            << std::endl;
}

namespace
{
// The model's TNF area threshold on a fresh start in script mode.
constexpr double FRESH_AREA_THRESHOLD_TNF = 0.5;

std::string gridText(const Pos2D& size)
{
  return "a grid of " + std::to_string(size.x) + " x " + std::to_string(size.y);
}

// A grid larger than the machine's memory and swap ends at its first
// allocation with a bare "std::bad_alloc", or is killed once its zeroed
// layers are touched: it is refused first. Only the model's two grids at
// their least are counted, so no grid that fits is refused.
void requireMemoryForGrid(const Pos2D& size, unsigned int maxAgents)
{
  struct sysinfo machine;
  if (sysinfo(&machine) != 0)
    return;
  const long double gib = 1024.0L * 1024.0L * 1024.0L;
  const long double need = 2.0L * size.x * size.y * YbGrid::leastBytesPerCompartment(static_cast<int>(maxAgents));
  const long double have = (static_cast<long double>(machine.totalram) + machine.totalswap) * machine.mem_unit;
  if (need <= have)
    return;
  printError(gridText(size) + " needs at least " +
             std::to_string(static_cast<unsigned long long>(std::ceil(need / gib))) +
             " GiB of memory, more than this machine's " + std::to_string(static_cast<unsigned long long>(have / gib)) +
             " GiB");
  throw StartupExit{1};
}

// Recruitment and ODE solver choices that cannot run.
void checkMethods(StartupArguments& args, const std::string& programName)
{
  const StartupSettings& s = args._settings;
  const bool submodelFile = given(args._values, "submodel-options-file");
  switch (s.recruitmentMethod)
  {
    case 2:
      printError("lymph abm recruitment method specified, but this version not built with lymph abm support");
      printUsageHint(programName, args);
      throw std::runtime_error("Fatal error");
    case 0:
    case 1:
      if (submodelFile)
      {
        printError(s.recruitmentMethod == 0
                       ? "prob recruitment method specified (RECR_PROB), and a lymph abm options file also specified."
                       : "lymph ODE recruitment method specified (RECR_LN_ODE), and a lymph abm options file also "
                         "specified.");
        printUsageHint(programName, args);
        throw std::runtime_error("Fatal error");
      }
      break;
    default:
      printError("Invalid recruitment method: " + std::to_string(s.recruitmentMethod));
      printUsageHint(programName, args);
      throw StartupExit{1};
  }
  if (s.odeSolverMethod > 8)
  {
    printError("Invalid ODE solver method: " + std::to_string(s.odeSolverMethod));
    printUsageHint(programName, args);
    throw StartupExit{1};
  }
}

// The model switches of the command line into the model copy.
void copySwitches(YbSimulation& model, StartupArguments& args, const std::string& programName)
{
  const StartupSettings& s = args._settings;
  const po::variables_map& v = args._values;
  model.setTnfrDynamics(given(v, "tnfr-dynamics") || given(v, "NFkB-dynamics"));
  model.setIl10rDynamics(given(v, "il10r-dynamics"));
  copyTgfbrSwitch(model, args, programName);
  model.setNfkbDynamics(given(v, "NFkB-dynamics"));
  model.setAdaptive(given(v, "adaptive"));
  model.setTnfDepletionTimeStep(s.tnfDepletionTimeStep);
  model.setIl10DepletionTimeStep(s.il10DepletionTimeStep);
  const bool drugDelivery = given(v, "drug-delivery");
  copyTgfbDepletion(model, args, drugDelivery);
  model.setDDTSDynamics(drugDelivery);
  model.getCurrentGrid().setDDTSDynamics(drugDelivery);
  model.setImmunoMod(given(v, "immuno-mod"));
  model.setM1m2Dynamics(given(v, "m1m2-dynamics"));
  model.setTgammatransition(given(v, "Treg-induction"));
  model.setOdeSolver(static_cast<ODESolvers::ODEMethod>(s.odeSolverMethod));
  model.setDiffusionMethod(static_cast<DiffusionMethod>(s.diffusionMethod));
}

// The checks and warnings after a saved state given with --load-state.
void checkLoadedState(Simulation& simulation, const StartupArguments& args)
{
  const StartupSettings& s = args._settings;
  const po::variables_map& v = args._values;
  YbSimulation& model = simulation.getModelSimulation();
  if (given(v, "seed"))
    std::cerr << "Loaded a saved state with seed: " << g_Rand.getSeed() << ", command line seed " << s.commandLineSeed
              << " ignored." << std::endl;
  if (!model.getRecruitment() || model.getRecruitment()->getMethod() != static_cast<int>(s.recruitmentMethod))
    setupRecruitment(simulation, static_cast<int>(s.recruitmentMethod), s.timeSteps);
  QMutexLocker lock(&simulation.getModelMutex());
  checkLoadedTgfbr(model, args);
  warnMismatch("TNF Depletion", model.getTnfDepletionTimeStep(), s.tnfDepletionTimeStep);
  model.setTnfDepletionTimeStep(s.tnfDepletionTimeStep);
  warnMismatch("IL10 Depletion", model.getIl10DepletionTimeStep(), s.il10DepletionTimeStep);
  model.setIl10DepletionTimeStep(s.il10DepletionTimeStep);
  checkLoadedTgfbAndDrugs(model, args);
}

// The output directory of --output: the statistics file (when wanted) and
// the periodic outputs, shown on the output page.
void setupOutput(MainWindow& window, const std::string& outputDir, bool writeCsv, YbSimulation& model, int csvInterval)
{
  const QString dir = QFile::decodeName(outputDir.c_str()) + QDir::separator();
  const QString csvName = writeCsv ? Snapshot::statsFileName(dir, g_Rand.getSeed()) : QString();
  window.setSnapshot(new Snapshot(dir, csvName, model, csvInterval));
  window.ui().lineEditOutput->setText(dir);
  window.ui().groupBoxOutput->setChecked(true);
}

// The main window's controls from the options; each control applies its
// value through its own slot.
void setControls(MainWindow& window, const StartupArguments& args)
{
  const StartupSettings& s = args._settings;
  Ui_MainWindowClass& ui = window.ui();
  ui.comboBoxDiffusion->setCurrentIndex(static_cast<int>(s.diffusionMethod));
  // Two changes, so that the second reaches the box's slot with the final value.
  if (s.timeSteps < ui.spinBoxStopTime->maximum())
    ui.spinBoxStopTime->setValue(s.timeSteps + 1);
  else
    ui.spinBoxStopTime->setValue(s.timeSteps - 1);
  ui.spinBoxStopTime->setValue(s.timeSteps);
  ui.spinBoxSnapshotCsvInterval->setValue(s.csvInterval);
  ui.spinBoxSnapshotPicInterval->setValue(s.pngInterval);
  ui.spinBoxSnapshotStateInterval->setValue(s.stateInterval);
  ui.spinBoxSnapshotDumpGridsInterval->setValue(s.dumpGridsInterval);
  ui.checkBoxDrawGranulomaBorder->setChecked(given(args._values, "border"));
  // A script run ends where its command line and the model say, whatever a
  // window session left in the settings file: at clearance, as the form
  // starts, and without the session's delay between steps (the hidden box
  // still shows the delay that was read).
  if (given(args._values, "script"))
  {
    ui.checkBoxStopClearance->setChecked(true);
    window.getInterface()->getSimulation().setDelay(0);
  }
}

// What the start-up makes, deleted on every way out of it: the run's thread
// ended first, then the windows, then the interface they hold.
class StartupObjects
{
public:
  StartupObjects() = default;
  StartupObjects(const StartupObjects&) = delete;
  StartupObjects& operator=(const StartupObjects&) = delete;
  ~StartupObjects();

  std::unique_ptr<MainInterface> _itfc;
  std::unique_ptr<const SimulationParamLocks> _paramLocks;
  std::unique_ptr<ParamWindow> _paramWindow;
  // The main window deletes the panel it is given; this one only a panel
  // that never reached a window.
  QPointer<AgentsWidget> _agentsWidget;
  std::unique_ptr<MainWindow> _window;
};

StartupObjects::~StartupObjects()
{
  if (_window)
    _window->getRunControl().shutdown();
  _window.reset();
  delete _agentsWidget.data();
  _paramWindow.reset();
  _paramLocks.reset();
  if (!_itfc)
    return;
  // The simulation's destructor announces itself on standard output, a line
  // no run of the program shows at its end: the clean-up keeps it off.
  std::streambuf* const shown = std::cout.rdbuf(nullptr);
  _itfc.reset();
  std::cout.rdbuf(shown);
}

// The interface over the model, refused first when the grid cannot fit.
void makeInterface(StartupObjects& made, StartupArguments& args)
{
  const StartupSettings& s = args._settings;
  const po::variables_map& v = args._values;
  const unsigned int maxAgents = static_cast<unsigned int>(YbGrid::defineMaxAgentsPerCell(given(v, "drug-delivery")));
  requireMemoryForGrid(s.gridSize, maxAgents);
  try
  {
    made._itfc = std::make_unique<MainInterface>(
        s.gridSize, maxAgents, given(v, "rand-growth"), given(v, "mtb-as-agents"), given(v, "fba"),
        given(v, "interpolate-lookup"), given(v, "immuno-mod"), startupSampleCounts(args));
  }
  catch (const std::bad_alloc&)
  {
    printError("not enough memory for " + gridText(s.gridSize));
    throw StartupExit{1};
  }
}

// The parameter editor over the live set and the tree the file was read
// into, which the main window shows on request, the agents panel and the
// main window. Neither window is shown yet.
void makeWindows(StartupObjects& made, StartupArguments& args)
{
  MainInterface* itfc = made._itfc.get();
  made._paramLocks = std::make_unique<const SimulationParamLocks>(itfc->getSimulation());
  made._paramWindow = std::make_unique<ParamWindow>(*made._paramLocks, ZereParam::getInstance(), args._paramTree);
  const QDir paramDir = QFileInfo(QString::fromStdString(args._settings.inputFile)).absoluteDir();
  made._agentsWidget = new AgentsWidget(itfc->getAgentsVisualization());
  made._window = newMainWindow(itfc, made._agentsWidget.data(), made._paramWindow.get(), paramDir, args);
}

void setupOutcomeTests(Simulation& simulation, MainWindow& window, const StartupSettings& s)
{
  for (int k = 0; k < 2; ++k)
    setupOutcomeTest(simulation, k, s.outcomeTests[k].method, s.outcomeTests[k].testPeriod,
                     s.outcomeTests[k].samplePeriod);
  window.updateOutcomeParameters();
}

void startFreshModel(Simulation& simulation, MainWindow& window, StartupArguments& args)
{
  const StartupSettings& s = args._settings;
  setupRecruitment(simulation, static_cast<int>(s.recruitmentMethod), s.timeSteps);
  YbSimulation& model = simulation.getModelSimulation();
  model.init(args._paramTree, true, s.antibiotics);
  // The granuloma border's threshold is also the model's TNF area
  // threshold. A user's session keeps what its slider shows (0.5 at the
  // slider's start, or what the settings file set it to); a script run's
  // results depend on nothing a window session left in that file.
  model.setAreaThresholdTNF(given(args._values, "script") ? FRESH_AREA_THRESHOLD_TNF : window.getGranulomaThreshold());
}

void loadSavedState(Simulation& simulation, MainWindow& window, const StartupArguments& args)
{
  const std::string& savedState = args._settings.savedState;
  if (!std::filesystem::exists(savedState))
  {
    std::cerr << "Saved state " << savedState << " does not exist." << std::endl;
    throw StartupExit{1};
  }
  try
  {
    window.loadState(savedState);
  }
  catch (const SavedStateUnreadable& e)
  {
    std::cerr << "*** ERROR: " << e.what() << std::endl;
    throw StartupExit{1};
  }
  checkLoadedState(simulation, args);
}

void showSimulationGridSize(Simulation& simulation)
{
  std::cout << "Simulation grid size:   " << simulation.getDisplaySimulation().getCurrentGrid().getRange() << std::endl;
}

// Without a display the run is quiet whatever was asked (start-up has
// refused pictures there).
bool showsView(const StartupArguments& args)
{
  return !given(args._values, "quiet") && platformCanDraw();
}

// The run starts at once and the program ends with it; the main window
// stays hidden.
int runScript(QApplication& app, Simulation& simulation, MainWindow& window, const StartupArguments& args)
{
  const bool showView = showsView(args);
  window.setQuitOnStop(true);
  if (showView)
    window.showGraphics();
  announceScriptRun(args, std::cerr);
  ProgressLine progress(simulation, std::cerr, isatty(STDERR_FILENO) == 1);
  setupScriptingMode(&window);
  const int status = app.exec();
  progress.clear();
  window.getRunControl().shutdown();
  explainScriptEnd(simulation, std::cerr);
  return status;
}

int runSession(QApplication& app, MainWindow& window, const StartupArguments& args)
{
  const bool showView = showsView(args);
  window.show();
  if (showView)
    window.showGraphics();
  return app.exec();
}

// After the event loop: the run's thread ended and the window settings kept,
// then the status, which a failure or a lost output turns into 1.
int endRun(Simulation& simulation, MainWindow& window, const StartupArguments& args, int status)
{
  RunControl& control = window.getRunControl();
  // The thread ends before main does, whichever way the loop ended.
  control.shutdown();
  // Only a user's session keeps its window settings; a script run reads them.
  if (!given(args._values, "script"))
    window.saveSettings();
  if (simulation.hasFailed())
    return 1;
  // The run went on past outputs it could not write; the end says so.
  if (const int lost = control.getLostOutputs(); lost > 0)
  {
    std::cerr << "*** ERROR: " << lost << (lost == 1 ? " output" : " outputs") << " could not be written." << std::endl;
    return 1;
  }
  return status;
}

int runChecked(QApplication& app, StartupArguments& args, const std::string& programName)
{
  StartupObjects made;
  makeInterface(made, args);
  makeWindows(made, args);
  MainInterface& itfc = *made._itfc;
  Simulation& simulation = itfc.getSimulation();
  MainWindow& window = *made._window;
  checkMethods(args, programName);
  copySwitches(simulation.getModelSimulation(), args, programName);
  // The controls apply their values through their slots: before a saved state
  // is loaded, so that the state's own diffusion method and TNF area
  // threshold are what the run goes on with.
  setControls(window, args);
  setupOutcomeTests(simulation, window, args._settings);
  if (args._settings.savedState.empty())
    startFreshModel(simulation, window, args);
  else
    loadSavedState(simulation, window, args);
  showSimulationGridSize(simulation);
  startOutputsAndRefresh(itfc, window, args);
  // The first outputs are written before the event loop runs, where a
  // failure's request to quit would be lost: end here instead.
  if (simulation.hasFailed())
  {
    window.getRunControl().shutdown();
    return 1;
  }
  const int status =
      given(args._values, "script") ? runScript(app, simulation, window, args) : runSession(app, window, args);
  return endRun(simulation, window, args, status);
}
}  // namespace

void runmodeldetail::startOutputs(MainInterface& itfc, MainWindow& window, const StartupArguments& args)
{
  const StartupSettings& s = args._settings;
  if (!given(args._values, "output"))
    return;
  try
  {
    setupOutput(window, s.outputDir, s.csvInterval != 0, itfc.getSimulation().getModelSimulation(), s.csvInterval);
  }
  catch (const StatsFileError&)
  {
    throw StartupExit{1};  // the snapshot has said why
  }
}

void runmodeldetail::refreshDisplayCopy(MainInterface& itfc)
{
  itfc.getSimulation().update();
  itfc.updateGrids();
}

void setupOutcomeTest(Simulation& simulation, int index, int method, int testPeriod, int samplePeriod)
{
  simulation.lock();
  QMutexLocker model(&simulation.getModelMutex());
  simulation.getModelSimulation().setOutcomeMethod(index, static_cast<OutcomeMethod>(method), 0.05, testPeriod,
                                                   samplePeriod);
  simulation.getDisplaySimulation().setOutcomeMethod(index, static_cast<OutcomeMethod>(method), 0.05, testPeriod,
                                                     samplePeriod);
  model.unlock();
  simulation.unlock();
}

void setupRecruitment(Simulation& simulation, int method, int timeSteps)
{
  simulation.lock();
  simulation.getModelMutex().lock();
  simulation.getModelSimulation().setRecruitmentMethod(static_cast<RecruitmentMethod>(method), nullptr, timeSteps,
                                                       false);
  simulation.unlock();
  simulation.getModelMutex().unlock();
}

void setupScriptingMode(MainWindow* window)
{
  Ui_MainWindowClass& ui = window->ui();
  ui.pushButtonAnimation->click();
  ui.groupBoxOutput->setEnabled(false);
  ui.groupBoxStoppingCriteria->setEnabled(false);
  ui.horizontalSliderGranulomaBorderThreshold->setEnabled(false);
  window->hide();
}

int runModel(QApplication& app, StartupArguments& args, const std::string& programName)
{
  try
  {
    return runChecked(app, args, programName);
  }
  catch (const StartupExit& e)
  {
    return e.status;
  }
  catch (const std::exception& e)
  {
    std::cerr << e.what() << std::endl;
    return 1;
  }
}
