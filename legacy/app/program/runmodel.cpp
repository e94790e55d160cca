#include "app/program/runmodelparts.h"
#include "app/startup/startup.h"
#include "gui/window/mainwindow.h"

// No TGF-beta switches; a loaded state is compared on the TNF and IL-10
// depletion steps only.

namespace runmodeldetail
{
void copyTgfbrSwitch(YbSimulation&, StartupArguments&, const std::string&) {}

void copyTgfbDepletion(YbSimulation&, const StartupArguments&, bool) {}

void checkLoadedTgfbr(YbSimulation&, const StartupArguments&) {}

void checkLoadedTgfbAndDrugs(YbSimulation&, const StartupArguments&) {}

// The outputs are set up after the first refresh of the display copy.
void startOutputsAndRefresh(MainInterface& itfc, MainWindow& window, const StartupArguments& args)
{
  refreshDisplayCopy(itfc);
  startOutputs(itfc, window, args);
}

std::unique_ptr<MainWindow> newMainWindow(MainInterface* itfc, AgentsWidget* agentsWidget, QWidget* paramWindow,
                                          const QDir& paramDir, const StartupArguments& args)
{
  const StartupSettings& s = args._settings;
  return std::make_unique<MainWindow>(itfc, agentsWidget, paramWindow, paramDir, s.resWidth, s.resHeight,
                                      args._paramTree, nullptr);
}
}  // namespace runmodeldetail
