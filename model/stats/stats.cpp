/*
 * Expands the field table once per reset method, each time with row macros that zero the fields
 * whose mark that method covers. The accumulators and the intracellular-bacteria histogram handled
 * here are not table rows, so resetAgentStats empties them by name. Each method ends by calling
 * the edition's own part.
 */
#include "model/stats/stats.h"

#include "model/stats/statsreset.h"

#include <algorithm>

namespace
{
// The wall time (timing) is each edition's own part of the step's reset.
constexpr bool zeroedByStep(StatsReset r)
{
  return r == StatsReset::step;
}
constexpr bool zeroedByAgentReset(StatsReset r)
{
  return r == StatsReset::agent;
}
constexpr bool zeroedByClear(StatsReset r)
{
  // Fields marked none are zeroed here but by neither of the other two resets.
  return r == StatsReset::step || r == StatsReset::agent || r == StatsReset::none;
}
}  // namespace

// These rows have no field to zero, so they expand to nothing in all three methods.
#define YB_STATS_GROUP(edition, title)
#define YB_STATS_MTB_STATS(edition)
#define YB_STATS_EXTENTS(edition)

void Stats::resetStepStats()
{
// The last argument is the row's mark: a row marked agent tests zeroedByStep(StatsReset::agent),
// which is false, and its field keeps its value.
#define YB_STATS_SCALAR(edition, type, name, Acc, desc, reset) \
  YB_ROW_IN(edition, if (zeroedByStep(StatsReset::reset)) _##name = type();)
#define YB_STATS_ARRAY(edition, type, name, Acc, Index, desc, reset) \
  YB_ROW_IN(edition, if (zeroedByStep(StatsReset::reset)) _##name.fill(type());)
#include "model/stats/stats.def"
#undef YB_STATS_ARRAY
#undef YB_STATS_SCALAR
  resetOwnStepStats();
}

void Stats::resetAgentStats()
{
#define YB_STATS_SCALAR(edition, type, name, Acc, desc, reset) \
  YB_ROW_IN(edition, if (zeroedByAgentReset(StatsReset::reset)) _##name = type();)
#define YB_STATS_ARRAY(edition, type, name, Acc, Index, desc, reset) \
  YB_ROW_IN(edition, if (zeroedByAgentReset(StatsReset::reset)) _##name.fill(type());)
#include "model/stats/stats.def"
#undef YB_STATS_ARRAY
#undef YB_STATS_SCALAR
  _o2WholeGrid = StatsAccumulator();
  _o2NormalTissue = StatsAccumulator();
  _o2Granuloma = StatsAccumulator();
  // Keeps the length, so element k still stands for k bacteria.
  std::fill(_intMtbFreq.begin(), _intMtbFreq.end(), 0u);
  _macStat1Stat3All = StatsAccumulator();
  _macStat1Stat3NotResting = StatsAccumulator();
  resetOwnAgentStats();
}

void Stats::clear()
{
#define YB_STATS_SCALAR(edition, type, name, Acc, desc, reset) \
  YB_ROW_IN(edition, if (zeroedByClear(StatsReset::reset)) _##name = type();)
#define YB_STATS_ARRAY(edition, type, name, Acc, Index, desc, reset) \
  YB_ROW_IN(edition, if (zeroedByClear(StatsReset::reset)) _##name.fill(type());)
#include "model/stats/stats.def"
#undef YB_STATS_ARRAY
#undef YB_STATS_SCALAR
  clearOwn();
}

#undef YB_STATS_EXTENTS
#undef YB_STATS_MTB_STATS
#undef YB_STATS_GROUP
