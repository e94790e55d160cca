#ifndef YB_LEGACY_PARAMS_GROWTHRATEWARNING_H
#define YB_LEGACY_PARAMS_GROWTHRATEWARNING_H

#include <iosfwd>

class Params;

// The growth law adds rate x count bacteria in a time step, so a rate is a
// fraction (0.003), never a factor (1.003): a file that gives one of the six
// Mtb.Numbers growth rates as 1 or more gets one warning line per such rate
// on err. The run goes on with the value as given.
void warnOfGrowthFactors(const Params& params, std::ostream& err);

#endif
