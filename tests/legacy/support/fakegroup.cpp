/*
 * Gives the fake group an updateMtbStats that leaves the Stats untouched.
 */
#include "legacy/stats/mtbstat.h"
#include "tests/model/agent/mactestsupport.h"

void mactest::FakeGroup::updateMtbStats(Stats&, MtbStat, int) {}
