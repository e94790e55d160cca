/*
 * Builds the name tables of the scalar datasets at compile time and joins them into one text. Rows
 * of the layer table and of the drug lists expand into entries, so their order sets the order of
 * the names. The text takes the grid names first, then the shown ones.
 */
#include "gui/names/scalardatasetnames.h"

#include "gui/names/scalardrugkinds.h"

#include <sstream>

namespace ScalarDataSetNames
{
// The empty last argument leaves a comma after each name, so a row brings its own separator.
const char* const gridNames[GRID_COUNT] = {
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) YB_ROW_IN(edition, gui, )
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) YB_ROW_IN(edition, gui, )
#include "model/grid/ybgridlayers.def"
};

// Fifteen fixed names, then 5 drugs times 4 kinds, such as "INH Free Concentration", make 35; the
// legacy edition's 3 kinds make 30. SHOWN_COUNT must match: a larger count would leave null
// pointers at the end.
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
#define YB_SCALAR_DRUG_KIND(edition, KIND, Kind, shown, DRUG, Name, NAME) \
  YB_ROW_IN(edition, NAME " " shown " Concentration", )
#define YB_SCALAR_DRUG(DRUG, Name, NAME) YB_SCALAR_DRUG_KINDS(YB_SCALAR_DRUG_KIND, DRUG, Name, NAME)
                                             YB_SCALAR_DRUGS(YB_SCALAR_DRUG)
#undef YB_SCALAR_DRUG
#undef YB_SCALAR_DRUG_KIND
};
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
  // Starts at 1 because entry 0 went out ahead of the extra line.
  for (int i = 1; i < SHOWN_COUNT; ++i)
    os << shownNames[i] << '\n';
  names = os.str();
}
