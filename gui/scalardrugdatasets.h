#ifndef YB_GUI_SCALARDRUGDATASETS_H
#define YB_GUI_SCALARDRUGDATASETS_H

#include "vis/scalardataset.h"

class YbGrid;

// The drug datasets, the last indices: drug KIND_COUNT + kind after the
// derived datasets. A dataset finds its drug's record by name in the current
// grid's record list; the last record of that name decides, and without one
// the value is 0.
namespace ScalarDrugs
{
constexpr int DRUG_COUNT = 5;
// "INH", "RIF", "MXF", "GFX", "LVX": drug 0 to 4.
extern const char* const drugNames[DRUG_COUNT];

enum Kind
{
  FREE,
  CASEUM_BOUND,
#if !YB_LEGACY
  // The legacy edition binds no drug to the epithelium.
  EPITHELIUM_BOUND,
#endif
  TOTAL
};
constexpr int KIND_COUNT = TOTAL + 1;

// The concentration of the given kind of the drug at p; 0 without a record.
double concentration(const YbGrid& grid, int drug, Kind kind, const Pos2D& p);
}  // namespace ScalarDrugs

template <int DRUG, ScalarDrugs::Kind KIND>
class ScalarDrugConcentrationDataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

using ScalarInhFreeConcentrationDataset = ScalarDrugConcentrationDataset<0, ScalarDrugs::FREE>;
using ScalarInhCasBndConcentrationDataset = ScalarDrugConcentrationDataset<0, ScalarDrugs::CASEUM_BOUND>;
#if !YB_LEGACY
using ScalarInhEpithBndConcentrationDataset = ScalarDrugConcentrationDataset<0, ScalarDrugs::EPITHELIUM_BOUND>;
#endif
using ScalarInhTotalConcentrationDataset = ScalarDrugConcentrationDataset<0, ScalarDrugs::TOTAL>;
using ScalarRifFreeConcentrationDataset = ScalarDrugConcentrationDataset<1, ScalarDrugs::FREE>;
using ScalarRifCasBndConcentrationDataset = ScalarDrugConcentrationDataset<1, ScalarDrugs::CASEUM_BOUND>;
#if !YB_LEGACY
using ScalarRifEpithBndConcentrationDataset = ScalarDrugConcentrationDataset<1, ScalarDrugs::EPITHELIUM_BOUND>;
#endif
using ScalarRifTotalConcentrationDataset = ScalarDrugConcentrationDataset<1, ScalarDrugs::TOTAL>;
using ScalarMxfFreeConcentrationDataset = ScalarDrugConcentrationDataset<2, ScalarDrugs::FREE>;
using ScalarMxfCasBndConcentrationDataset = ScalarDrugConcentrationDataset<2, ScalarDrugs::CASEUM_BOUND>;
#if !YB_LEGACY
using ScalarMxfEpithBndConcentrationDataset = ScalarDrugConcentrationDataset<2, ScalarDrugs::EPITHELIUM_BOUND>;
#endif
using ScalarMxfTotalConcentrationDataset = ScalarDrugConcentrationDataset<2, ScalarDrugs::TOTAL>;
using ScalarGfxFreeConcentrationDataset = ScalarDrugConcentrationDataset<3, ScalarDrugs::FREE>;
using ScalarGfxCasBndConcentrationDataset = ScalarDrugConcentrationDataset<3, ScalarDrugs::CASEUM_BOUND>;
#if !YB_LEGACY
using ScalarGfxEpithBndConcentrationDataset = ScalarDrugConcentrationDataset<3, ScalarDrugs::EPITHELIUM_BOUND>;
#endif
using ScalarGfxTotalConcentrationDataset = ScalarDrugConcentrationDataset<3, ScalarDrugs::TOTAL>;
using ScalarLvxFreeConcentrationDataset = ScalarDrugConcentrationDataset<4, ScalarDrugs::FREE>;
using ScalarLvxCasBndConcentrationDataset = ScalarDrugConcentrationDataset<4, ScalarDrugs::CASEUM_BOUND>;
#if !YB_LEGACY
using ScalarLvxEpithBndConcentrationDataset = ScalarDrugConcentrationDataset<4, ScalarDrugs::EPITHELIUM_BOUND>;
#endif
using ScalarLvxTotalConcentrationDataset = ScalarDrugConcentrationDataset<4, ScalarDrugs::TOTAL>;

#endif
