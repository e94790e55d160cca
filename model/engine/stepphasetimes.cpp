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
  _last = threadSeconds();
  ++_steps;
}

void StepPhaseTimes::lap(Phase phase)
{
  const double now = threadSeconds();
  _seconds[phase] += now - _last;
  _last = now;
}

double StepPhaseTimes::threadSeconds()
{
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
