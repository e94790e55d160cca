#include "model/mtb/mtbagentgroup.h"

#include "model/stats/mtbextent.h"
#include "model/stats/stats.h"

#include <cmath>

double MtbAgentGroup::lesionSpread(const Stats& stats)
{
  const MtbExtent* extent = stats.getMtbExtent();
  const double n = extent ? extent->getCompartmentCount() : 0;
  return 1.3333333333333333 * std::sqrt(n / 3.141592653);
}
