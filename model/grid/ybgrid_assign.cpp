#include "model/grid/ybgrid.h"

// Member by member, in declaration order. A molecule array known to be zero
// here and in other already holds what the copy would store (+0 in every
// entry of an array of the same length), so it is passed over: in a usual
// run most molecules are never released.
YbGrid& YbGrid::operator=(const YbGrid& other)
{
  if (this == &other)
    return *this;
  _dim = other._dim;
  _nCaseation = other._nCaseation;
  _sources = other._sources;
  _agents = other._agents;
  _extMtb = other._extMtb;
  _ownership = other._ownership;
  _nutrients = other._nutrients;
  _maxAgents = other._maxAgents;
  _antibioticSimulationGridList = other._antibioticSimulationGridList;
  _ddtsDynamics = other._ddtsDynamics;

  _nKillings = other._nKillings;
  _trappedCaseation = other._trappedCaseation;
  _nDeaths = other._nDeaths;
  _healingTime = other._healingTime;
  _nRecruitments = other._nRecruitments;
  _nRecruitmentsMac = other._nRecruitmentsMac;
  _nRecruitmentsTgam = other._nRecruitmentsTgam;
  _nRecruitmentsTcyt = other._nRecruitmentsTcyt;
  _nRecruitmentsTreg = other._nRecruitmentsTreg;
  _nSecretions = other._nSecretions;
  _nCells = other._nCells;
  _inGran = other._inGran;

  const std::uint64_t zeroInBoth = _knownZero & other._knownZero;
  for (int m = 0; m < MOLECULE_COUNT; ++m)
  {
    for (int k = 0; k < 3; ++k)
    {
      Layer& to = this->*_moleculeMembers[m][k];
      const Layer& from = other.*_moleculeMembers[m][k];
      const bool zero = (zeroInBoth >> (3 * m + k)) & 1;
      if (!zero || to.size() != from.size())
        to = from;
    }
  }

  _collagen = other._collagen;
  _knownZero = other._knownZero;
  return *this;
}
