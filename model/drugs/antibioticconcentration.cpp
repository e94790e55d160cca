#include "model/drugs/antibioticconcentration.h"

#include "model/params/zereparam.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

#if !YB_LEGACY
namespace
{
// Steps of efflux-inducing history an entry keeps.
std::size_t effluxHistoryLength()
{
  return static_cast<std::size_t>(std::max(0, _PARAM(Drugs_effluxInductionStatInterval)));
}
}  // namespace
#endif

AntibioticConcentration::AntibioticConcentration(AntibioticSimulationGrid* abxgrid)
  : _abxgrid(abxgrid),
    _concentration(0.0),
    _releaseTime(-_PARAM(DDTS_Surf_lagTime)),
    _currentLoadMass(abxgrid->getInitialLoadMass())
{
#if !YB_LEGACY
  _mtbSpecificC50Extra = abxgrid->getC50Extra();
  _mtbSpecificC50Intra = abxgrid->getC50Intra();
  _mtbSpecificC50Nonrep = abxgrid->getC50Nonrep();
  _timeInEffluxInducingRange.assign(effluxHistoryLength(), false);
#endif
}

AntibioticConcentration::AntibioticConcentration()
  : _abxgrid(nullptr),
    _concentration(0.0),
    _releaseTime(0.0),
    _currentLoadMass(0.0)
{
}

#if !YB_LEGACY
void AntibioticConcentration::recountEffluxInducing()
{
  _effluxInducingCount =
      static_cast<int>(std::count(_timeInEffluxInducingRange.begin(), _timeInEffluxInducingRange.end(), true));
}
#endif

void AntibioticConcentration::cloneAntibioticConcentrationList(const std::vector<AntibioticConcentration*>& src,
                                                               std::vector<AntibioticConcentration*>& dst)
{
  for (std::size_t i = 0; i < src.size(); ++i)
    dst[i] = new AntibioticConcentration(*src[i]);
}

void AntibioticConcentration::updateAntibioticConcentrationList(std::vector<AntibioticConcentration*>& list,
                                                                const std::vector<AntibioticSimulationGrid*>& records,
                                                                AgentType type, std::uint64_t id)
{
  if (list.size() == records.size())
  {
    for (std::size_t i = 0; i < list.size(); ++i)
      list[i]->setAbxgrid(records[i]);
    return;
  }
  std::cerr << "YbSimulation::clone:" << std::endl;
  std::cerr << "The antibiotic concentration list for " << agentTypeName(type) << " " << id << " has size "
            << list.size() << ", which does not match the antibiotic simulation grid list size of " << records.size()
            << "." << std::endl;
  throw std::runtime_error("Fatal error");
}
