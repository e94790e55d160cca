#ifndef YB_GUI_SCALARDATASETFACTORY_H
#define YB_GUI_SCALARDATASETFACTORY_H

#include "gui/names/scalardatasetnames.h"

#include <string>

class QComboBox;
class ScalarDataset;

// Dataset indices: first the edition's named grids (0 to 28 in the
// simulator), then the 15 derived datasets and the 20 drug datasets. A
// combo's position is the index.
constexpr int SCALAR_DATASET_COUNT = ScalarDataSetNames::GRID_COUNT + ScalarDataSetNames::SHOWN_COUNT;

// A new dataset for index (0 ... SCALAR_DATASET_COUNT - 1), owned by the caller. Any other index
// writes, on standard error, that the request of caller (the view that asks)
// is ignored, and gives null: the caller keeps its present dataset.
ScalarDataset* newScalarDataset(int index, const std::string& caller);

// Appends the SCALAR_DATASET_COUNT dataset names to combo in index order, as plain items (no
// item data). It does not clear the combo first.
void initComboAllScalars(QComboBox* combo);

#endif
