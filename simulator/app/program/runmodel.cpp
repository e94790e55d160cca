/*
 * Moves the TGF-beta receptor, TGF-beta depletion and drug choices of the startup arguments into
 * the model, and offers small steps for starting the outputs and the main window. The two copy
 * functions write settings straight into the model, while the two check functions first compare
 * them with what a loaded state already holds and then let the command line win. ODE receptor
 * dynamics and drug delivery exclude each other, so a combination of the two ends in an exception,
 * whichever source each came from.
 */
#include "app/program/runmodelparts.h"
#include "app/startup/startup.h"
#include "gui/window/mainwindow.h"
#include "model/agentbase/tgfbrdynamicsmethod.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"

#include <iostream>
#include <stdexcept>

namespace runmodeldetail
{
void copyTgfbrSwitch(YbSimulation& model, StartupArguments& args, const std::string& programName)
{
  const StartupSettings& s = args._settings;
  // The setting is unsigned, so one upper bound covers the range: 0, 1 and 2 go on to the cast,
  // while 3 prints the error and the usage and throws StartupExit{1}.
  if (s.tgfbrDynamics > 2)
  {
    printError("Invalid TGFBR Dynamics settings: " + std::to_string(s.tgfbrDynamics));
    printUsageHint(programName, args);
    throw StartupExit{1};
  }
  model.setTgfbrDynamics(static_cast<TgfbrDynamicsMethod>(s.tgfbrDynamics));
}

void copyTgfbDepletion(YbSimulation& model, const StartupArguments& args, bool drugDelivery)
{
  const StartupSettings& s = args._settings;
  model.setTgfbDepletionTimeStep(s.tgfbDepletionTimeStep);
  // The value 2 is the ODE method; the coarse-grained method, 1, may be combined with drug
  // delivery.
  if (s.tgfbrDynamics == 2 && drugDelivery)
    throw std::runtime_error("TGFB receptor dynamics and drug delivery are both specified on the command line, but "
                             "are not compatible.");
}

void checkLoadedTgfbr(YbSimulation& model, const StartupArguments& args)
{
  const StartupSettings& s = args._settings;
  const bool drugDelivery = given(args._values, "drug-delivery");
  // Each of the two tests pairs one source with the other. Both must run before the setter at the
  // end, which replaces the loaded dynamics that the second test reads.
  if (s.tgfbrDynamics == 2 && model.getDDTSDynamics())
    throw std::runtime_error("TGFB receptor dynamics is specified on the command line and drug delivery is set in "
                             "the loaded state, but are not compatible.");
  if (model.getTgfbrDynamics() == TGFB_ODE && drugDelivery)
    throw std::runtime_error("TGFB receptor dynamics is set in the loaded state and drug delivery is specified on "
                             "the command line, but are not compatible.");
  warnMismatch("TGFBR Dynamics", model.getTgfbrDynamics(), static_cast<int>(s.tgfbrDynamics));
  model.setTgfbrDynamics(static_cast<TgfbrDynamicsMethod>(s.tgfbrDynamics));
}

void checkLoadedTgfbAndDrugs(YbSimulation& model, const StartupArguments& args)
{
  const StartupSettings& s = args._settings;
  warnMismatch("TGFB Depletion", model.getTgfbDepletionTimeStep(), s.tgfbDepletionTimeStep);
  model.setTgfbDepletionTimeStep(s.tgfbDepletionTimeStep);
  // Only the presence of drugs is compared, not their names, and a mismatch warns without changing
  // the model.
  const bool hasDrugs = !model.getCurrentGrid().getAntibioticSimulationGridList().empty();
  const bool drugsGiven = given(args._values, "antibiotics-to-include");
  if (!hasDrugs && drugsGiven)
    std::cerr << std::endl
              << "*** WARNING: Antibiotic mismatch. Loading a state without antibiotics, but antibitiotics "
                 "specified on the command line."
              << std::endl
              << std::endl;
  else if (hasDrugs && !drugsGiven)
    std::cerr << std::endl
              << "*** WARNING: Antibiotic mismatch. Loading a state with antibiotics, but antibitiotics not "
                 "specified on the command line."
              << std::endl
              << std::endl;
}

void startOutputsAndRefresh(MainInterface& itfc, MainWindow& window, const StartupArguments& args)
{
  startOutputs(itfc, window, args);
  refreshDisplayCopy(itfc);
}

// The caller owns the window through the returned pointer.
std::unique_ptr<MainWindow> newMainWindow(MainInterface* itfc, AgentsWidget* agentsWidget, QWidget* paramWindow,
                                          const QDir& paramDir, const StartupArguments& args)
{
  const StartupSettings& s = args._settings;
  return std::make_unique<MainWindow>(itfc, agentsWidget, paramWindow, paramDir, s.resWidth, s.resHeight,
                                      args._paramTree, nullptr);
}
}  // namespace runmodeldetail
