#include "gui/scalardatasetfactory.h"

#include "gui/scalardatasetnames.h"
#include "gui/scalardatasets.h"
#include "gui/scalardrugdatasets.h"

#include <QComboBox>

#include <iostream>

namespace
{
template <class T>
ScalarDataset* make()
{
  return new T();
}

using Maker = ScalarDataset* (*)();

// The indices after the named grids, in index order.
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
    make<ScalarInhFreeConcentrationDataset>,
    make<ScalarInhCasBndConcentrationDataset>,
    make<ScalarInhEpithBndConcentrationDataset>,
    make<ScalarInhTotalConcentrationDataset>,
    make<ScalarRifFreeConcentrationDataset>,
    make<ScalarRifCasBndConcentrationDataset>,
    make<ScalarRifEpithBndConcentrationDataset>,
    make<ScalarRifTotalConcentrationDataset>,
    make<ScalarMxfFreeConcentrationDataset>,
    make<ScalarMxfCasBndConcentrationDataset>,
    make<ScalarMxfEpithBndConcentrationDataset>,
    make<ScalarMxfTotalConcentrationDataset>,
    make<ScalarGfxFreeConcentrationDataset>,
    make<ScalarGfxCasBndConcentrationDataset>,
    make<ScalarGfxEpithBndConcentrationDataset>,
    make<ScalarGfxTotalConcentrationDataset>,
    make<ScalarLvxFreeConcentrationDataset>,
    make<ScalarLvxCasBndConcentrationDataset>,
    make<ScalarLvxEpithBndConcentrationDataset>,
    make<ScalarLvxTotalConcentrationDataset>,
};
static_assert(ScalarDataSetNames::GRID_COUNT + ScalarDataSetNames::SHOWN_COUNT == SCALAR_DATASET_COUNT,
              "every dataset index has a name");
}  // namespace

ScalarDataset* newScalarDataset(int index, const std::string& caller)
{
  if (index >= 0 && index < ScalarDataSetNames::GRID_COUNT)
    return new ScalarIndexedDataset(static_cast<YbGrid::GRID_IDX>(index));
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
  for (const char* name : ScalarDataSetNames::gridNames)
    combo->addItem(QString::fromLatin1(name));
  for (const char* name : ScalarDataSetNames::shownNames)
    combo->addItem(QString::fromLatin1(name));
}
