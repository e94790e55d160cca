#ifndef YB_APP_PROGRAM_SCRIPTLINES_H
#define YB_APP_PROGRAM_SCRIPTLINES_H

// What a script run says on standard error besides its errors, one line
// each; standard output and the output files never see them.

#include <iosfwd>

class Simulation;
class StartupArguments;

// Before the run starts: the intervals given that nothing writes without
// --output, and on a fresh start the seed taken from the clock.
void announceScriptRun(const StartupArguments& args, std::ostream& err);

// After the run's thread has ended: the time step and simulated time reached
// and why the run ended. A failed run's error line has said why already:
// nothing then.
void explainScriptEnd(const Simulation& simulation, std::ostream& err);

#endif
