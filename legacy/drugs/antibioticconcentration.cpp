// The legacy edition's bacteria neither turn resistant nor pump drug out:
// they see the concentration as it is and are killed by their drug's C50s.
#include "model/drugs/antibioticconcentration.h"

void AntibioticConcentration::startResistanceAndEfflux() {}

double AntibioticConcentration::effectiveConcentration(double c) const
{
  return c;
}

double AntibioticConcentration::getMtbSpecificC50Extra() const
{
  return _abxgrid->getC50Extra();
}

double AntibioticConcentration::getMtbSpecificC50Intra() const
{
  return _abxgrid->getC50Intra();
}

double AntibioticConcentration::getMtbSpecificC50Nonrep() const
{
  return _abxgrid->getC50Nonrep();
}
