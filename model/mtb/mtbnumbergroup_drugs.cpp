// Drug killing of bacteria kept as counts. Counts carry no resistance of
// their own: the drug records' C50 values apply. Effects of several drugs do
// not add; the strongest one decides.
#include "model/mtb/mtbnumbergroup.h"

#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"

#include <algorithm>

double MtbNumberGroup::drugKillingExtraCellular(bool drugsActive, const std::vector<AntibioticSimulationGrid*>& drugs,
                                                const Pos2D& pos)
{
  if (!drugsActive)
    return 0.0;
  const bool nonReplicating = _location == MTB_EXTRACELLULAR_NONREP;
  double fraction = 0.0;
  for (const AntibioticSimulationGrid* drug : drugs)
  {
    const double c = drug->getCurrentGrid()->getFreeConcentration(pos);
    const double c50 = nonReplicating ? drug->getC50Nonrep() : drug->getC50Extra();
    fraction = std::max(fraction, AntibioticConcentration::killingRateConstFromEmax(drug->getExtraActivity(), c,
                                                                                    drug->getHillExtra(), c50));
  }
  return doDrugKilling(fraction);
}

double MtbNumberGroup::drugKillingIntraCellular(bool drugsActive, const std::vector<AntibioticConcentration*>& drugs)
{
  if (!drugsActive)
    return 0.0;
  double fraction = 0.0;
  for (const AntibioticConcentration* amount : drugs)
  {
    const AntibioticSimulationGrid* drug = amount->getAbxgrid();
    fraction = std::max(
        fraction, AntibioticConcentration::killingRateConstFromEmax(
                      drug->getIntraActivity(), amount->getConcentration(), drug->getHillIntra(), drug->getC50Intra()));
  }
  return doDrugKilling(fraction);
}
