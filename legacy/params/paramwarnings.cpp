// The legacy growth rates have no range: a factor given for one is warned of.
#include "model/params/paramwarnings.h"

#include "legacy/params/growthratewarning.h"

void warnOfParameters(const Params& params, std::ostream& err)
{
  warnOfGrowthFactors(params, err);
}
