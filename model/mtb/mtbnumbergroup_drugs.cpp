// Drug killing of bacteria kept as counts.
#include "model/mtb/mtbnumbergroup.h"

#include <stdexcept>

double MtbNumberGroup::drugKillingExtraCellular(bool drugsActive, const std::vector<AntibioticSimulationGrid*>&,
                                                const Pos2D&)
{
  if (!drugsActive)
    return 0.0;
  throw std::runtime_error("MtbNumberGroup::drugKillingExtraCellular, drugs are not available in this build");
}

double MtbNumberGroup::drugKillingIntraCellular(bool drugsActive, const std::vector<AntibioticConcentration*>&)
{
  if (!drugsActive)
    return 0.0;
  throw std::runtime_error("MtbNumberGroup::drugKillingIntraCellular, drugs are not available in this build");
}
