// Drug resistance, compensation and efflux pumps of one bacterium.
#include "model/mtb/mtb.h"

#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>

void Mtb::changeMtbToResistant(AntibioticConcentration& entry)
{
  if (entry.getIsGeneticallyResistant())
    return;
  const AntibioticSimulationGrid& drug = *entry.getAbxgrid();
  entry.setIsGeneticallyResistant(true);
  storedGrowthRate *= drug.getRelativeFitnessResist();
  const double fold = drug.getFoldIncreaseC50FromResistance();
  entry.setMtbSpecificC50Extra(entry.getMtbSpecificC50Extra() * fold);
  entry.setMtbSpecificC50Intra(entry.getMtbSpecificC50Intra() * fold);
  entry.setMtbSpecificC50Nonrep(entry.getMtbSpecificC50Nonrep() * fold);
}

bool Mtb::isResistant() const
{
  for (const AntibioticConcentration* entry : abxConcentrationList)
    if (entry->getIsGeneticallyResistant())
      return true;
  return false;
}

void Mtb::mutateForAntibioticResistance(double p)
{
  for (AntibioticConcentration* entry : abxConcentrationList)
  {
    if (entry->getIsGeneticallyResistant())
      continue;
    const double u = g_Rand.getReal();
    if (p * entry->getAbxgrid()->getNumberResistMutations() > u)
      changeMtbToResistant(*entry);
  }
}

void Mtb::mutateForCompensatoryMutations(double p)
{
  const double start = storedGrowthRate;
  for (AntibioticConcentration* entry : abxConcentrationList)
  {
    if (!entry->getIsGeneticallyResistant() || entry->getHasCompensatoryMutation())
      continue;
    const double u = g_Rand.getReal();
    if (p * entry->getAbxgrid()->getNumberCompensatoryMutations() > u)
    {
      entry->setHasCompensatoryMutation(true);
      // Of two compensations in one pass the later stands.
      storedGrowthRate = start / entry->getAbxgrid()->getRelativeFitnessResist();
    }
  }
}

double Mtb::ec90(double c50, double hill)
{
  // 0.09999999999999998 is 1 - 0.9 in double precision.
  return std::pow(0.9 * std::pow(c50, hill) / 0.09999999999999998, 1.0 / hill);
}

void Mtb::updateEffluxPumps(double concentration, double ec90value, AntibioticConcentration& entry, int time)
{
  const int n = _PARAM(Drugs_effluxInductionStatInterval);
  const AntibioticSimulationGrid& drug = *entry.getAbxgrid();
  const std::vector<bool>& history = entry.getTimeInEffluxInducingRange();
  int m = 0;
  // Without a history (an interval below 1) no bit is written and none is set.
  if (n >= 1 && history.size() >= static_cast<std::size_t>(n))
  {
    const int b = time % n;
    entry.setTimeInEffluxInducingRange(static_cast<std::size_t>(b < 0 ? b + n : b),
                                       drug.getMinEffluxInduction() * ec90value <= concentration &&
                                           concentration <= drug.getMaxEffluxInduction() * ec90value);
    // The kept count covers the whole history; a longer one (the interval
    // changed since) is counted over its first n bits.
    if (history.size() == static_cast<std::size_t>(n))
      m = entry.getEffluxInducingCount();
    else
      m = static_cast<int>(std::count(history.begin(), history.begin() + n, true));
  }
  if (entry.getHasEffluxPumps())
  {
    if (m < drug.getNumTimeStepsEffluxInduction())
      entry.setHasEffluxPumps(false);
  }
  else if (m >= drug.getNumTimeStepsEffluxInduction())
    entry.setHasEffluxPumps(true);
}

void Mtb::updateEffluxPumpsExtracellular(MtbGroupLocation location, int time, Pos2D p)
{
  for (AntibioticConcentration* entry : abxConcentrationList)
  {
    const AntibioticSimulationGrid& drug = *entry->getAbxgrid();
    const double c = drug.getCurrentGrid()->getFreeConcentration(p);
    const double c50 =
        location == MTB_EXTRACELLULAR_NONREP ? entry->getMtbSpecificC50Nonrep() : entry->getMtbSpecificC50Extra();
    updateEffluxPumps(c, ec90(c50, drug.getHillExtra()), *entry, time);
  }
}

void Mtb::updateEffluxPumpsIntracellular(int time, std::vector<AntibioticConcentration*>& cellConcentrations)
{
  for (std::size_t i = 0; i < abxConcentrationList.size(); ++i)
  {
    AntibioticConcentration& entry = *abxConcentrationList[i];
    const double c = cellConcentrations.at(i)->getConcentration();
    updateEffluxPumps(c, ec90(entry.getMtbSpecificC50Intra(), entry.getAbxgrid()->getHillIntra()), entry, time);
  }
}

void Mtb::updateCumulativeResistanceStats(MtbGroupLocation location)
{
  if (abxConcentrationList.empty())
    return;
  std::size_t resistant = 0;
  std::size_t compensated = 0;
  for (const AntibioticConcentration* entry : abxConcentrationList)
  {
    resistant += entry->getIsGeneticallyResistant() ? 1 : 0;
    compensated += entry->getHasCompensatoryMutation() ? 1 : 0;
  }
  const std::size_t n = abxConcentrationList.size();
  if (resistant != n)
  {
    for (AntibioticConcentration* entry : abxConcentrationList)
    {
      if (!entry->getIsGeneticallyResistant())
        continue;
      entry->getAbxgrid()->updateCumulativeResistanceStats(location);
      if (entry->getHasCompensatoryMutation())
        entry->getAbxgrid()->updateCumulativeCompensatoryMutationStats(location);
    }
    return;
  }
  for (AntibioticConcentration* entry : abxConcentrationList)
    entry->getAbxgrid()->updateCumulativeMdrStats(location);
  for (AntibioticConcentration* entry : abxConcentrationList)
  {
    if (compensated == n)
      entry->getAbxgrid()->updateCumulativeMdrDoubleCompensatoryMutationStats(location);
    else if (entry->getHasCompensatoryMutation())
      entry->getAbxgrid()->updateCumulativeMdrCompensatoryMutationStats(location);
  }
}

void Mtb::mutateAtDivision(int generation, MtbGroupLocation location, double mutationRounds)
{
  const double p = 1.0 - std::pow(1.0 - _PARAM(Mtb_Agents_perBasePairMutationRate), generation);
  const double rounds = std::floor(mutationRounds);
  for (double r = 0; r < rounds; r += 1.0)
  {
    mutateForAntibioticResistance(p);
    mutateForCompensatoryMutations(p);
  }
  updateCumulativeResistanceStats(location);
}
