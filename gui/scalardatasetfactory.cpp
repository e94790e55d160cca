/*
 * Turns a dataset index into a new dataset object and fills a combo box with the matching names.
 * Indices below GRID_COUNT become a ScalarIndexedDataset that carries the index as its grid layer;
 * higher ones select a function from a table whose order must follow shownNames. Since the combo
 * is filled in the same order, its current position can be passed straight to newScalarDataset.
 */
#include "gui/scalardatasetfactory.h"

#include "gui/names/scalardatasetnames.h"
#include "gui/scalardatasets.h"
#include "gui/scalardrugdatasets.h"

#include <QComboBox>

#include <iostream>

namespace
{
// Gives each class a plain function of one common type, so that a table can stand in for
// constructors; T needs a default constructor.
template <class T>
ScalarDataset* make()
{
  return new T();
}

using Maker = ScalarDataset* (*)();

// The indices after the named grids, in index order.
// clang-format off
const Maker DERIVED_AND_DRUG[ScalarDataSetNames::SHOWN_COUNT] = {
    make<ScalarCellDensityDataset>,
    make<ScalarIntMtbDataset>,
    make<ScalarTotMtbDataset>,
    make<ScalarTnfAttrExtMtb>,
    make<ScalarGrowthRateDataset>,
    make<ScalarO2Dataset>,
    make<ScalarGlucoseDataset>,
    make<ScalarTagDataset>,
    make<ScalarIntResDataset>,
    make<ScalarExtResDataset>,
    make<ScalarTotResDataset>,
    make<ScalarIntGrowthDataset>,
    make<ScalarExtGrowthDataset>,
    make<ScalarTotGrowthDataset>,
    make<ScalarPetHotDataset>,
#define YB_SCALAR_DRUG_KIND(edition, KIND, Kind, shown, DRUG, Name, NAME) \
  YB_ROW_IN(edition, make<Scalar##Name##Kind##ConcentrationDataset>, )
#define YB_SCALAR_DRUG(DRUG, Name, NAME) YB_SCALAR_DRUG_KINDS(YB_SCALAR_DRUG_KIND, DRUG, Name, NAME)
    YB_SCALAR_DRUGS(YB_SCALAR_DRUG)
#undef YB_SCALAR_DRUG
#undef YB_SCALAR_DRUG_KIND
};
// clang-format on
static_assert(ScalarDataSetNames::GRID_COUNT + ScalarDataSetNames::SHOWN_COUNT == SCALAR_DATASET_COUNT,
              "every dataset index has a name");
}  // namespace

ScalarDataset* newScalarDataset(int index, const std::string& caller)
{
  if (index >= 0 && index < ScalarDataSetNames::GRID_COUNT)
    return new ScalarIndexedDataset(static_cast<YbGrid::GRID_IDX>(index));
  // The table starts at the first index after the grids: 29 gives entry 0, the cell density, and
  // 43 gives entry 14, the PET score.
  if (index >= ScalarDataSetNames::GRID_COUNT && index < SCALAR_DATASET_COUNT)
    return DERIVED_AND_DRUG[index - ScalarDataSetNames::GRID_COUNT]();
  std::cerr << std::endl
            << "******* Invalid " << caller << " scalar dataset index of " << index << ", will be ignored." << std::endl
            << "******* This is probably due to an incorrect index value in the .config file." << std::endl
            << std::endl;
  return nullptr;
}

void initComboAllScalars(QComboBox* combo)
{
  // Position equals index only if the combo was empty on entry.
  for (const char* name : ScalarDataSetNames::gridNames)
    combo->addItem(QString::fromLatin1(name));
  for (const char* name : ScalarDataSetNames::shownNames)
    combo->addItem(QString::fromLatin1(name));
}
