#include "gui/scalardrugdatasets.h"

#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "vis/displaycopy.h"

namespace ScalarDrugs
{
const char* const drugNames[DRUG_COUNT] = {"INH", "RIF", "MXF", "GFX", "LVX"};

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
#if !YB_LEGACY
      case EPITHELIUM_BOUND: value = g._epithBnd_grid[g.plainIndex(p)]; break;
#endif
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

template class ScalarDrugConcentrationDataset<0, ScalarDrugs::FREE>;
template class ScalarDrugConcentrationDataset<0, ScalarDrugs::CASEUM_BOUND>;
#if !YB_LEGACY
template class ScalarDrugConcentrationDataset<0, ScalarDrugs::EPITHELIUM_BOUND>;
#endif
template class ScalarDrugConcentrationDataset<0, ScalarDrugs::TOTAL>;
template class ScalarDrugConcentrationDataset<1, ScalarDrugs::FREE>;
template class ScalarDrugConcentrationDataset<1, ScalarDrugs::CASEUM_BOUND>;
#if !YB_LEGACY
template class ScalarDrugConcentrationDataset<1, ScalarDrugs::EPITHELIUM_BOUND>;
#endif
template class ScalarDrugConcentrationDataset<1, ScalarDrugs::TOTAL>;
template class ScalarDrugConcentrationDataset<2, ScalarDrugs::FREE>;
template class ScalarDrugConcentrationDataset<2, ScalarDrugs::CASEUM_BOUND>;
#if !YB_LEGACY
template class ScalarDrugConcentrationDataset<2, ScalarDrugs::EPITHELIUM_BOUND>;
#endif
template class ScalarDrugConcentrationDataset<2, ScalarDrugs::TOTAL>;
template class ScalarDrugConcentrationDataset<3, ScalarDrugs::FREE>;
template class ScalarDrugConcentrationDataset<3, ScalarDrugs::CASEUM_BOUND>;
#if !YB_LEGACY
template class ScalarDrugConcentrationDataset<3, ScalarDrugs::EPITHELIUM_BOUND>;
#endif
template class ScalarDrugConcentrationDataset<3, ScalarDrugs::TOTAL>;
template class ScalarDrugConcentrationDataset<4, ScalarDrugs::FREE>;
template class ScalarDrugConcentrationDataset<4, ScalarDrugs::CASEUM_BOUND>;
#if !YB_LEGACY
template class ScalarDrugConcentrationDataset<4, ScalarDrugs::EPITHELIUM_BOUND>;
#endif
template class ScalarDrugConcentrationDataset<4, ScalarDrugs::TOTAL>;
