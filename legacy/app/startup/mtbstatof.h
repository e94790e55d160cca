#ifndef YB_LEGACY_APP_STARTUP_MTBSTATOF_H
#define YB_LEGACY_APP_STARTUP_MTBSTATOF_H

#include "app/startup/statssamplecounts.h"
#include "legacy/stats/mtbstat.h"

// The sampling record of the legacy statistics from the command line's
// counts and its metabolic table and bacteria-as-agents switches; a bad
// count is reported and throws (see MtbStat).
MtbStat mtbStatOf(const StatsSampleCounts& samples, bool fba, bool mtbAsAgents);

#endif
