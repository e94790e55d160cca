#ifndef YB_MODEL_ENGINE_STEPPHASETIMES_H
#define YB_MODEL_ENGINE_STEPPHASETIMES_H

#include <chrono>

// Wall time of the phases of the agent time step, summed over every step
// measured since the last clear. A model measures only while one is attached
// (YbSimulation::setPhaseTimes); without one a phase boundary costs a null
// test. Draws nothing, throws nothing; not thread-safe.
class StepPhaseTimes
{
public:
  enum Phase
  {
    DIFFUSION,       // the solver's diffusion and smoothing of the sub-steps
    SUBSTEP_AGENTS,  // the sources, uptakes and molecular passes of the sub-steps
    OTHER_AGENTS,    // the rest of the step before the statistics
    STATISTICS,      // extents, grid statistics and outcome tests
    PHASE_COUNT
  };

  StepPhaseTimes() { clear(); }

  void clear()
  {
    for (double& s : _seconds)
      s = 0.0;
    _steps = 0;
  }

  // Starts the clock of a step.
  void start()
  {
    _last = std::chrono::steady_clock::now();
    ++_steps;
  }

  // Adds the time since start or the last lap to phase.
  void lap(Phase phase)
  {
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    _seconds[phase] += std::chrono::duration<double>(now - _last).count();
    _last = now;
  }

  double getSeconds(Phase phase) const { return _seconds[phase]; }
  int getSteps() const { return _steps; }

private:
  double _seconds[PHASE_COUNT];
  int _steps;
  std::chrono::steady_clock::time_point _last;
};

#endif
