#ifndef YB_APP_PROGRAM_RUNMODEL_H
#define YB_APP_PROGRAM_RUNMODEL_H

#include <string>

class MainWindow;
class QApplication;
class Simulation;
class StartupArguments;

// The start-up phases after the argument block: the objects, the recruitment,
// ODE and receptor checks, the model switches, the outcome tests, a fresh
// model or a saved state, the outputs, the first display copy, and the run.
// Errors print their text on standard error and give status 1.
// Returns the process's exit status.
int runModel(QApplication& app, StartupArguments& args, const std::string& programName);

// Script mode: starts the run (the run button's click), locks the output and
// stopping criteria and the border threshold, and hides the main window.
void setupScriptingMode(MainWindow* window);

// Sets outcome test index of both copies under both locks (display first).
void setupOutcomeTest(Simulation& simulation, int index, int method, int testPeriod, int samplePeriod);
// Sets the model copy's recruitment method under both locks.
void setupRecruitment(Simulation& simulation, int method, int timeSteps);

#endif
