// Growth-rate statistics of bacteria kept as counts.
#include "model/mtb/mtbnumbergroup.h"

#include <stdexcept>

void MtbNumberGroup::updateMtbStats(Stats&, MtbStats&)
{
  throw std::runtime_error("MtbNumberGroup::updateMtbStats, bacteria statistics are not available in this build");
}
