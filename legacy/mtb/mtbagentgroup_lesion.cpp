#include "model/mtb/mtbagentgroup.h"

#include "model/stats/stats.h"

double MtbAgentGroup::lesionSpread(const Stats& stats)
{
  return stats.getCompressedMtbSF();
}
