#ifndef YB_MODEL_PARAMS_PARAMTABLEEDITION_H
#define YB_MODEL_PARAMS_PARAMTABLEEDITION_H

#include "model/core/edition.h"

// The edition columns of paramtable.def. A row tagged BOTH, SIM or LEGACY
// expands through YB_ROW_IN_<tag> (model/core/edition.h).
// YB_EDITIONS(simulator, legacy) is a column value that differs between the
// editions.
#define YB_EDITIONS(simulator, legacy) (LEGACY_EDITION ? (legacy) : (simulator))

#endif
