#ifndef YB_GUI_SCALARDATASETFACTORY_H
#define YB_GUI_SCALARDATASETFACTORY_H

#include <string>

class QComboBox;
class ScalarDataset;

// Dataset indices: 0 to 28 the named grids, 29 to 43 the derived datasets,
// 44 to 63 the drug datasets. A combo's position is the index.
constexpr int SCALAR_DATASET_COUNT = 64;

// A new dataset for index (0 ... 63), owned by the caller. Any other index
// writes, on standard error, that the request of caller (the view that asks)
// is ignored, and gives null: the caller keeps its present dataset.
ScalarDataset* newScalarDataset(int index, const std::string& caller);

// Appends the 64 dataset names to combo in index order, as plain items (no
// item data). It does not clear the combo first.
void initComboAllScalars(QComboBox* combo);

#endif
