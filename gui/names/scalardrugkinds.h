#ifndef YB_GUI_NAMES_SCALARDRUGKINDS_H
#define YB_GUI_NAMES_SCALARDRUGKINDS_H

#include "model/core/edition.h"

// The drug datasets come drug by drug, and within a drug kind by kind.
// YB_SCALAR_DRUGS(X) calls X(index, Name, NAME) once per drug: its index, the
// part of its dataset classes' names and its record's name.
// YB_SCALAR_DRUG_KINDS(X, ...) calls X(edition, KIND, Kind, shown, ...) once
// per kind of concentration: the edition that shows it (the legacy edition
// binds no drug to the epithelium), its ScalarDrugs::Kind, the part of its
// dataset classes' names and the part of their shown names; the arguments
// after X are handed on.
// clang-format off
#define YB_SCALAR_DRUGS(X) \
  X(0, Inh, "INH")         \
  X(1, Rif, "RIF")         \
  X(2, Mxf, "MXF")         \
  X(3, Gfx, "GFX")         \
  X(4, Lvx, "LVX")
#define YB_SCALAR_DRUG_KINDS(X, ...)                            \
  X(BOTH, FREE, Free, "Free", __VA_ARGS__)                      \
  X(BOTH, CASEUM_BOUND, CasBnd, "Caseum Bound", __VA_ARGS__)    \
  X(SIM, EPITHELIUM_BOUND, EpithBnd, "Epith Bound", __VA_ARGS__) \
  X(BOTH, TOTAL, Total, "Total", __VA_ARGS__)
// clang-format on

#endif
