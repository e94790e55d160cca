#include "model/drugs/antibioticconcentration.h"

#include "model/params/zereparam.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

AntibioticConcentration::AntibioticConcentration(AntibioticSimulationGrid* abxgrid)
  : _abxgrid(abxgrid),
    _concentration(0.0),
    _releaseTime(-_PARAM(DDTS_Surf_lagTime)),
    _currentLoadMass(abxgrid->getInitialLoadMass())
{
  startResistanceAndEfflux();
}

AntibioticConcentration::AntibioticConcentration()
  : _abxgrid(nullptr),
    _concentration(0.0),
    _releaseTime(0.0),
    _currentLoadMass(0.0)
{
}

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
