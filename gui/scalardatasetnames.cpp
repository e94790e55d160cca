/*
 * Holds the dataset names in two arrays and writes them out as one text list. The grid names come
 * from the layer list, the others are written by hand, and a name's place in its array, plus
 * GRID_COUNT for the second one, is its dataset index. Reordering either array therefore relabels
 * datasets without changing what they compute.
 */
#include "gui/scalardatasetnames.h"

#include <sstream>

namespace ScalarDataSetNames
{
// Both macros pass on just the gui text of a row, so the order of rows in the layer list becomes
// the order of names and must stay that of the grid indices.
const char* const gridNames[GRID_COUNT] = {
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) YB_ROW_IN(edition, gui, )
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) YB_ROW_IN(edition, gui, )
#include "model/grid/ybgridlayers.def"
};

// Entry i names dataset GRID_COUNT + i and must stand at the same place as its maker in the
// dataset factory. With the epithelium rows present, "INH Total Concentration" is entry 18, hence
// index 29 + 18 = 47.
const char* const shownNames[SHOWN_COUNT] = {"Cell Density",
                                             "Int. Mtb",
                                             "Tot. Mtb",
                                             "TNF + Attract + Ext. Mtb",
                                             "Internal Growth Rate",
                                             "O2",
                                             "Glucose",
                                             "TAG",
                                             "Int. Reserve",
                                             "Ext. Reserve",
                                             "Tot. Reserve",
                                             "Int. Growth Rate",
                                             "Ext. Growth Rate",
                                             "Tot. Growth Rate",
                                             "Pet Hot",
                                             "INH Free Concentration",
                                             "INH Caseum Bound Concentration",
#if !YB_LEGACY
                                             "INH Epith Bound Concentration",
#endif
                                             "INH Total Concentration",
                                             "RIF Free Concentration",
                                             "RIF Caseum Bound Concentration",
#if !YB_LEGACY
                                             "RIF Epith Bound Concentration",
#endif
                                             "RIF Total Concentration",
                                             "MXF Free Concentration",
                                             "MXF Caseum Bound Concentration",
#if !YB_LEGACY
                                             "MXF Epith Bound Concentration",
#endif
                                             "MXF Total Concentration",
                                             "GFX Free Concentration",
                                             "GFX Caseum Bound Concentration",
#if !YB_LEGACY
                                             "GFX Epith Bound Concentration",
#endif
                                             "GFX Total Concentration",
                                             "LVX Free Concentration",
                                             "LVX Caseum Bound Concentration",
#if !YB_LEGACY
                                             "LVX Epith Bound Concentration",
#endif
                                             "LVX Total Concentration"};
}  // namespace ScalarDataSetNames

void getScalarDataSetNames(std::string& names)
{
  using namespace ScalarDataSetNames;
  std::ostringstream os;
  for (const char* name : gridNames)
    os << name << '\n';
  os << shownNames[0] << '\n';
  // Kept from the list users know; no dataset stands behind it.
  os << "Ext. Mtb" << '\n';
  for (int i = 1; i < SHOWN_COUNT; ++i)
    os << shownNames[i] << '\n';
  // Assigned, not appended, so whatever names held before is dropped.
  names = os.str();
}
