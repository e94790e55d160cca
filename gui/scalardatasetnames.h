#ifndef YB_GUI_SCALARDATASETNAMES_H
#define YB_GUI_SCALARDATASETNAMES_H

#include <string>

// Names of the scalar datasets, free of any widget so that the command line
// can show them before a window exists.
namespace ScalarDataSetNames
{
// The 29 named grids, dataset indices 0 to 28, in grid index order. They are
// the names the compartment grid writes for its grid indices.
constexpr int GRID_COUNT = 29;
extern const char* const gridNames[GRID_COUNT];

// Shown names of the derived and drug datasets, dataset indices 29 to 63.
constexpr int SHOWN_COUNT = 35;
extern const char* const shownNames[SHOWN_COUNT];
}  // namespace ScalarDataSetNames

// Replaces names with the dataset names, one per line, each ended by '\n'.
// The list carries one line that names no dataset, "Ext. Mtb" right after
// "Cell Density", so from there on a line sits one past its dataset index.
void getScalarDataSetNames(std::string& names);

#endif
