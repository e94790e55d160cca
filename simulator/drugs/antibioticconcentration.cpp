// A bacterium's resistance and efflux state for one drug.
#include "model/drugs/antibioticconcentration.h"

#include "model/params/zereparam.h"

#include <algorithm>

namespace
{
// Steps of efflux-inducing history an entry keeps.
std::size_t effluxHistoryLength()
{
  // A negative interval is raised to 0 before the cast; -1 cast directly would become a huge
  // unsigned length.
  return static_cast<std::size_t>(std::max(0, _PARAM(Drugs_effluxInductionStatInterval)));
}
}  // namespace

void AntibioticConcentration::startResistanceAndEfflux()
{
  // The drug record must be set before this call. The entry keeps its own C50 values, so a change
  // to one bacterium leaves the drug's values alone.
  _mtbSpecificC50Extra = _abxgrid->getC50Extra();
  _mtbSpecificC50Intra = _abxgrid->getC50Intra();
  _mtbSpecificC50Nonrep = _abxgrid->getC50Nonrep();
  _timeInEffluxInducingRange.assign(effluxHistoryLength(), false);
}

double AntibioticConcentration::effectiveConcentration(double c) const
{
  // With pumps the concentration is scaled by the drug's factor: 10 at a factor of 0.5 acts as 5.
  return _hasEffluxPumps ? c * _abxgrid->getConcentrationChangeByEfflux() : c;
}

double AntibioticConcentration::getMtbSpecificC50Extra() const
{
  return _mtbSpecificC50Extra;
}

double AntibioticConcentration::getMtbSpecificC50Intra() const
{
  return _mtbSpecificC50Intra;
}

double AntibioticConcentration::getMtbSpecificC50Nonrep() const
{
  return _mtbSpecificC50Nonrep;
}

void AntibioticConcentration::recountEffluxInducing()
{
  // Counts the whole history again, so the count agrees with the flags whatever it was before.
  _effluxInducingCount =
      static_cast<int>(std::count(_timeInEffluxInducingRange.begin(), _timeInEffluxInducingRange.end(), true));
}
