#ifndef YB_MODEL_CORE_EDITION_H
#define YB_MODEL_CORE_EDITION_H

// Which program the sources are built for: YB_LEGACY=0 the simulator,
// YB_LEGACY=1 the legacy edition. Behaviour that differs between the two is
// a function each edition's wing defines, or an edition column of a table;
// #if YB_LEGACY marks only members, rows and classes that exist in one
// edition. Code compiled once for both (the edition-neutral library) never
// includes this header: there YB_LEGACY is undefined and the build stops
// here.
#ifndef YB_LEGACY
#error "YB_LEGACY is not defined: edition-dependent code must be built in yb_model or yb_model_legacy"
#endif

constexpr bool LEGACY_EDITION = YB_LEGACY != 0;

// Edition column of the record tables' rows (paramtable.def, stats.def, ...):
// every row names its edition first, BOTH, SIM or LEGACY, and each table's
// row macro wraps its expansion in YB_ROW_IN(edition, ...), which keeps the
// text in the editions that have the row and drops it in the other.
// YB_EDITION_TOKEN(simulator, legacy) is a cell whose token differs between
// the editions (a type, a reset kind). YB_ROW_IN_BOTH, _SIM and _LEGACY are
// the three cases of YB_ROW_IN; a table names only the column.
#define YB_ROW_IN(edition, ...) YB_ROW_IN_##edition(__VA_ARGS__)
#define YB_ROW_IN_BOTH(...) __VA_ARGS__
#if YB_LEGACY
#define YB_ROW_IN_SIM(...)
#define YB_ROW_IN_LEGACY(...) __VA_ARGS__
#define YB_EDITION_TOKEN(simulator, legacy) legacy
#else
#define YB_ROW_IN_SIM(...) __VA_ARGS__
#define YB_ROW_IN_LEGACY(...)
#define YB_EDITION_TOKEN(simulator, legacy) simulator
#endif

#endif
