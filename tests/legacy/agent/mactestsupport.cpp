// The fake bacteria group's legacy histogram update, kept here as only the
// legacy tests may include legacy/.

#include "tests/model/agent/mactestsupport.h"

#include "legacy/stats/mtbstat.h"

namespace mactest
{
void FakeGroup::updateMtbStats(Stats&, MtbStat, int) {}
}
