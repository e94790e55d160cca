/*
 * Tells the user of a script run, on a stream the caller passes, what would otherwise go unsaid:
 * before the run from the parsed arguments, after it from the simulation's stop reason and display
 * time.
 */
#include "app/program/scriptlines.h"

#include "app/program/runmodelparts.h"
#include "app/run/simulation.h"
#include "app/startup/startup.h"
#include "model/core/rand.h"

#include <ostream>
#include <string>

using runmodeldetail::given;

void announceScriptRun(const StartupArguments& args, std::ostream& err)
{
  const StartupSettings& s = args._settings;
  if (!given(args._values, "output"))
  {
    const struct
    {
      const char* option;
      int value;
    } intervals[] = {{"--csv-interval", s.csvInterval},
                     {"--png-interval", s.pngInterval},
                     {"--state-interval", s.stateInterval},
                     {"--dump-grids-interval", s.dumpGridsInterval}};
    std::string asked;
    int count = 0;
    // With a CSV interval of 10 and a state interval of 50 the text becomes "--csv-interval 10,
    // --state-interval 50". The separator goes in front of an entry once the count is above 0, so
    // the count is raised after the append; at the end it also picks "is" or "are".
    for (const auto& interval : intervals)
    {
      if (interval.value <= 0)
        continue;
      asked += (count > 0 ? ", " : "") + std::string(interval.option) + " " + std::to_string(interval.value);
      ++count;
    }
    if (count > 0)
      err << "*** WARNING: " << asked << (count == 1 ? " is" : " are")
          << " given, but nothing is written without --output" << std::endl;
  }
  // A loaded state brings its own seed.
  if (!given(args._values, "seed") && s.savedState.empty())
    err << "Seed from the clock: " << g_Rand.getSeed() << " (--seed " << g_Rand.getSeed() << " repeats the run)"
        << std::endl;
}

void explainScriptEnd(const Simulation& simulation, std::ostream& err)
{
  if (simulation.hasFailed())
    return;
  const int t = simulation.getDisplayTime();
  err << "Run ended at time step " << t << " (" << Simulation::getSimTimeStr(t).toStdString() << "): ";
  // There is no default case: a reason added to the enumeration needs its own text here, or the
  // line ends after the colon.
  switch (simulation.stopReason())
  {
    case Simulation::StopReason::TimeLimit:
      err << "the time limit of " << simulation.getStopTimeStep() << " time steps was reached";
      break;
    case Simulation::StopReason::Clearance: err << "the infection cleared, no bacteria and no TNF left"; break;
    case Simulation::StopReason::None: err << "its window was closed"; break;
  }
  err << std::endl;
}
