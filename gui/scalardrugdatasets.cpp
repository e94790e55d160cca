/*
 * Reads the concentration of one drug in one form at a compartment, searching the grid's record
 * list by drug name on every call. Drug and kind are template arguments, so a dataset object
 * stores neither. The instantiations at the end are needed because the template's getScalar is
 * defined here, out of reach of other sources.
 */
#include "gui/scalardrugdatasets.h"

#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "vis/displaycopy.h"

namespace ScalarDrugs
{
const char* const drugNames[DRUG_COUNT] = {
#define YB_SCALAR_DRUG(DRUG, Name, NAME) NAME,
    YB_SCALAR_DRUGS(YB_SCALAR_DRUG)
#undef YB_SCALAR_DRUG
};

double concentration(const YbGrid& grid, int drug, Kind kind, const Pos2D& p)
{
  // Every record of the name is read, so the last one in the list decides.
  const char* const name = drugNames[drug];
  double value = 0.0;
  for (const AntibioticSimulationGrid* record : grid.getAntibioticSimulationGridList())
  {
    if (!record || record->getName() != name)
      continue;
    const AntibioticGrid& g = *record->getCurrentGrid();
    switch (kind)
    {
      case FREE: value = g.getFreeConcentration(p); break;
      case CASEUM_BOUND: value = g._casBnd_grid[g.plainIndex(p)]; break;
      // Kinds without a label of their own go here; TOTAL still reaches its case below, since the
      // order of labels does not matter.
      default: value = ownKindConcentration(g, kind, p); break;
      // The total belongs to the record, not to its current grid, yet is indexed with that grid's
      // plainIndex, so both must share one layout.
      case TOTAL: value = record->getTotalGrid()[g.plainIndex(p)]; break;
    }
  }
  return value;
}
}  // namespace ScalarDrugs

template <int DRUG, ScalarDrugs::Kind KIND>
float ScalarDrugConcentrationDataset<DRUG, KIND>::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  return static_cast<float>(
      ScalarDrugs::concentration(simulation->getDisplaySimulation().getCurrentGrid(), DRUG, KIND, p));
}

#define YB_SCALAR_DRUG_KIND(edition, KIND, Kind, shown, DRUG, Name, NAME) \
  YB_ROW_IN(edition, template class ScalarDrugConcentrationDataset<DRUG, ScalarDrugs::KIND>;)
#define YB_SCALAR_DRUG(DRUG, Name, NAME) YB_SCALAR_DRUG_KINDS(YB_SCALAR_DRUG_KIND, DRUG, Name, NAME)
YB_SCALAR_DRUGS(YB_SCALAR_DRUG)
#undef YB_SCALAR_DRUG
#undef YB_SCALAR_DRUG_KIND
