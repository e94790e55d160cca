#ifndef YB_APP_PROGRAM_RUNMODELPARTS_H
#define YB_APP_PROGRAM_RUNMODELPARTS_H

// What the run phase of start-up shares with the editions' own parts of it,
// and those parts, which each edition defines (simulator/app/program/,
// legacy/app/program/). A part whose switches an edition lacks does nothing.

#include <boost/program_options/variables_map.hpp>

#include <memory>
#include <string>

class AgentsWidget;
class MainInterface;
class MainWindow;
class QDir;
class QWidget;
class StartupArguments;
class YbSimulation;

namespace runmodeldetail
{
// A start-up error after the argument block: its text, then status 1.
struct StartupExit
{
  int status;
};

bool given(const boost::program_options::variables_map& values, const char* name);
// A start-up error line, set off by an empty line before and after.
void printError(const std::string& text);
// What follows a start-up error: the one-line hint, or in the legacy edition
// the whole usage text.
void printUsageHint(const std::string& programName, StartupArguments& args);
// One mismatch between the loaded state and the command line: a warning,
// and the command line's value wins.
void warnMismatch(const char* what, int loaded, int commandLine);
// The periodic outputs of --output (none without it) on the window's output
// page; a statistics file that cannot be made ends start-up.
void startOutputs(MainInterface& itfc, MainWindow& window, const StartupArguments& args);
// The display copy and the grids drawn from it, refreshed from the model.
void refreshDisplayCopy(MainInterface& itfc);

// The edition's parts.
// After the IL-10 receptor switch: the TGF-beta receptor dynamics, checked.
void copyTgfbrSwitch(YbSimulation& model, StartupArguments& args, const std::string& programName);
// After the IL-10 depletion step: the TGF-beta one, and the check that the
// receptor ODEs and drug delivery are not both asked for.
void copyTgfbDepletion(YbSimulation& model, const StartupArguments& args, bool drugDelivery);
// A loaded state, before the depletion steps are compared: the TGF-beta
// receptor checks and mismatch.
void checkLoadedTgfbr(YbSimulation& model, const StartupArguments& args);
// A loaded state, after the depletion steps: the TGF-beta depletion step
// and the antibiotics' mismatch.
void checkLoadedTgfbAndDrugs(YbSimulation& model, const StartupArguments& args);
// The outputs and the first refresh of the display copy, in the edition's
// order; the first outputs are written from the event loop either way.
void startOutputsAndRefresh(MainInterface& itfc, MainWindow& window, const StartupArguments& args);
// The main window over itfc (the simulator's keeps a copy of the parameter
// tree).
std::unique_ptr<MainWindow> newMainWindow(MainInterface* itfc, AgentsWidget* agentsWidget, QWidget* paramWindow,
                                          const QDir& paramDir, const StartupArguments& args);
}  // namespace runmodeldetail

#endif
