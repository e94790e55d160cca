/*
 * Charges a step's elapsed time to its phases by laps: start sets the mark, and lap books the time
 * since then and moves the mark.
 */
#include "model/engine/stepphasetimes.h"

#include <ctime>

void StepPhaseTimes::clear()
{
  for (double& s : _seconds)
    s = 0.0;
  _steps = 0;
  _last = 0.0;
}

void StepPhaseTimes::start()
{
  _last = elapsedSeconds();
  ++_steps;
}

void StepPhaseTimes::lap(Phase phase)
{
  const double now = elapsedSeconds();
  _seconds[phase] += now - _last;
  // The same reading ends this phase and begins the next, so no time falls between them.
  _last = now;
}

double StepPhaseTimes::threadSeconds()
{
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double StepPhaseTimes::elapsedSeconds()
{
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
