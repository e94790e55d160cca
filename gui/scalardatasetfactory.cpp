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
#if !YB_LEGACY
    make<ScalarInhEpithBndConcentrationDataset>,
#endif
    make<ScalarInhTotalConcentrationDataset>,
    make<ScalarRifFreeConcentrationDataset>,
    make<ScalarRifCasBndConcentrationDataset>,
#if !YB_LEGACY
    make<ScalarRifEpithBndConcentrationDataset>,
#endif
    make<ScalarRifTotalConcentrationDataset>,
    make<ScalarMxfFreeConcentrationDataset>,
    make<ScalarMxfCasBndConcentrationDataset>,
#if !YB_LEGACY
    make<ScalarMxfEpithBndConcentrationDataset>,
#endif
    make<ScalarMxfTotalConcentrationDataset>,
    make<ScalarGfxFreeConcentrationDataset>,
    make<ScalarGfxCasBndConcentrationDataset>,
#if !YB_LEGACY
    make<ScalarGfxEpithBndConcentrationDataset>,
#endif
    make<ScalarGfxTotalConcentrationDataset>,
    make<ScalarLvxFreeConcentrationDataset>,
    make<ScalarLvxCasBndConcentrationDataset>,
#if !YB_LEGACY
    make<ScalarLvxEpithBndConcentrationDataset>,
#endif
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
