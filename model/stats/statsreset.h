#ifndef YB_MODEL_STATS_STATSRESET_H
#define YB_MODEL_STATS_STATSRESET_H

// What the time step and the resets do to a field: the reset column of
// stats.def, whose values name these enumerators.
enum class StatsReset
{
  step,
  agent,
  none,
  config,
  timing
};

#endif
