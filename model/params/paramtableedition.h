#ifndef YB_MODEL_PARAMS_PARAMTABLEEDITION_H
#define YB_MODEL_PARAMS_PARAMTABLEEDITION_H

#include "model/core/edition.h"

// The edition columns of paramtable.def. A row tagged BOTH, SIM or LEGACY
// expands through YB_ROW_IN_<tag>: to its text in the editions that have it,
// to nothing in the other. YB_EDITIONS(simulator, legacy) is a column value
// that differs between the editions.
#define YB_ROW_IN_BOTH(...) __VA_ARGS__
#if YB_LEGACY
#define YB_ROW_IN_SIM(...)
#define YB_ROW_IN_LEGACY(...) __VA_ARGS__
#else
#define YB_ROW_IN_SIM(...) __VA_ARGS__
#define YB_ROW_IN_LEGACY(...)
#endif
#define YB_EDITIONS(simulator, legacy) (LEGACY_EDITION ? (legacy) : (simulator))

#endif
