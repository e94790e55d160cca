#ifndef YB_MODEL_ENGINE_STEPPHASETIMES_H
#define YB_MODEL_ENGINE_STEPPHASETIMES_H

// Processor time of the phases of the agent time step (the calling thread's,
// so that other work on the machine does not count), summed over every step
// measured since the last clear. A model measures only while one is attached
// (YbSimulation::setPhaseTimes); without one a phase boundary costs a null
// test. Draws nothing, throws nothing; not thread-safe.
class StepPhaseTimes
{
public:
  enum Phase
  {
    DIFFUSION,      // the solver's diffusion and smoothing of the sub-steps
    SUBSTEP_AGENTS, // the sources, uptakes and molecular passes of the
                    // sub-steps
    OTHER_AGENTS,   // the rest of the step before the statistics
    STATISTICS,     // extents, grid statistics and outcome tests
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

  // The calling thread's processor time in seconds.
  static double threadSeconds();

private:
  double _seconds[PHASE_COUNT];
  int _steps;
  double _last;
};

#endif
