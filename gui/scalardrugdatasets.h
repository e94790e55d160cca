#ifndef YB_GUI_SCALARDRUGDATASETS_H
#define YB_GUI_SCALARDRUGDATASETS_H

#include "gui/names/scalardrugkinds.h"
#include "vis/scalardataset.h"

class AntibioticGrid;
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
#define YB_SCALAR_DRUG_KIND(edition, KIND, Kind, shown, ...) YB_ROW_IN(edition, KIND, )
  YB_SCALAR_DRUG_KINDS(YB_SCALAR_DRUG_KIND, )
#undef YB_SCALAR_DRUG_KIND
};
constexpr int KIND_COUNT = TOTAL + 1;

// The concentration of the given kind of the drug at p; 0 without a record.
double concentration(const YbGrid& grid, int drug, Kind kind, const Pos2D& p);
// The concentration at p of a record's grid of a kind only this edition has
// (the simulator's epithelium-bound drug).
double ownKindConcentration(const AntibioticGrid& grid, Kind kind, const Pos2D& p);
}  // namespace ScalarDrugs

template <int DRUG, ScalarDrugs::Kind KIND>
class ScalarDrugConcentrationDataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

// ScalarInhFreeConcentrationDataset, ..., ScalarLvxTotalConcentrationDataset.
#define YB_SCALAR_DRUG_KIND(edition, KIND, Kind, shown, DRUG, Name, NAME) \
  YB_ROW_IN(edition,                                                      \
            using Scalar##Name##Kind##ConcentrationDataset = ScalarDrugConcentrationDataset<DRUG, ScalarDrugs::KIND>;)
#define YB_SCALAR_DRUG(DRUG, Name, NAME) YB_SCALAR_DRUG_KINDS(YB_SCALAR_DRUG_KIND, DRUG, Name, NAME)
YB_SCALAR_DRUGS(YB_SCALAR_DRUG)
#undef YB_SCALAR_DRUG
#undef YB_SCALAR_DRUG_KIND

#endif
