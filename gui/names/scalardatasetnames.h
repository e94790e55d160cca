#ifndef YB_GUI_NAMES_SCALARDATASETNAMES_H
#define YB_GUI_NAMES_SCALARDATASETNAMES_H

#include "model/core/edition.h"

#include <string>

// Names of the scalar datasets, free of any widget so that the command line
// can show them before a window exists.
namespace ScalarDataSetNames
{
// The named grids, one per row of the compartment grid's layer table, in
// its order: dataset indices 0 to GRID_COUNT - 1.
constexpr int GRID_COUNT = 0
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) YB_ROW_IN(edition, +1)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) YB_ROW_IN(edition, +1)
#include "model/grid/ybgridlayers.def"
    ;
extern const char* const gridNames[GRID_COUNT];

// Shown names of the derived and drug datasets, the dataset indices after
// the grids' (the legacy edition has no epithelium-bound drug, so five drug
// datasets fewer).
constexpr int SHOWN_COUNT = YB_LEGACY ? 30 : 35;
extern const char* const shownNames[SHOWN_COUNT];
}  // namespace ScalarDataSetNames

// Replaces names with the dataset names, one per line, each ended by '\n'.
// The list carries one line that names no dataset, "Ext. Mtb" right after
// "Cell Density", so from there on a line sits one past its dataset index.
void getScalarDataSetNames(std::string& names);

#endif
