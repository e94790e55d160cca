#ifndef YB_MODEL_PARAMS_PARAMWARNINGS_H
#define YB_MODEL_PARAMS_PARAMWARNINGS_H

#include <iosfwd>

class Params;

// After a parameter file is read and accepted, at start-up and by the
// parameter window's Load: one line on err for each value that the set takes
// as given although it is most likely a mistake (the legacy edition's growth
// rates given as factors, legacy/params/growthratewarning.h); nothing for a
// set without one. Defined in each edition's wing.
void warnOfParameters(const Params& params, std::ostream& err);

#endif
