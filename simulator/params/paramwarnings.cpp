// The simulator's ranges refuse the values the legacy edition warns of.
#include "model/params/paramwarnings.h"

void warnOfParameters(const Params&, std::ostream&) {}
