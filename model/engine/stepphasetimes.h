#ifndef YB_MODEL_ENGINE_STEPPHASETIMES_H
#define YB_MODEL_ENGINE_STEPPHASETIMES_H

// Elapsed time of the phases of the agent time step, summed over every step
// measured since the last clear. A step has about 400 phase boundaries, and
// reading the thread's processor clock is a system call (over a microsecond
// on a virtual machine), so the laps read the monotonic clock, which costs
// tens of nanoseconds; on a loaded machine a phase also counts the time the
// thread waited. A model measures only while one is attached
// (YbSimulation::setPhaseTimes); without one a phase boundary costs a null
// test. Draws nothing, throws nothing; not thread-safe.
class StepPhaseTimes
{
public:
  enum Phase
  {
    DIFFUSION,       // the solver's diffusion and smoothing of the sub-steps
    SUBSTEP_AGENTS,  // the sources, uptakes and molecular passes of the
                     // sub-steps
    OTHER_AGENTS,    // the rest of the step before the statistics
    STATISTICS,      // extents, grid statistics and outcome tests
    PHASE_COUNT
  };

  StepPhaseTimes() { clear(); }

  void clear();
  // Starts the clock of a step.
  void start();
  // Adds the time since start or the last lap to phase.
  void lap(Phase phase);

  double getSeconds(Phase phase) const { return _seconds[phase]; }
  int getSteps() const { return _steps; }

  // The calling thread's processor time in seconds (a system call: read it
  // per step, not per phase).
  static double threadSeconds();
  // The monotonic clock in seconds.
  static double elapsedSeconds();

private:
  double _seconds[PHASE_COUNT];
  int _steps;
  double _last;
};

#endif
