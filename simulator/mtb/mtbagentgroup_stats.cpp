// Histograms, drug counters and efflux pumps of bacteria kept as agents.
#include "model/mtb/mtbagentgroup.h"

#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbhistogrambin.h"
#include "model/params/zereparam.h"
#include "model/stats/mtbstats.h"
#include "model/stats/stats.h"

namespace
{
using mtbhistogram::addToBin;
using mtbhistogram::clampedBin;

const char* const WHERE = "MtbAgentGroup::updateMtbStats";

void addGrowthRate(MtbStats& record, double g)
{
  std::vector<double>& freq = record.getGrowthRateFreq();
  const int idx = MtbGroup::growthRateHistogramIndex(WHERE, g, record.getName(), record.getMinGrowthRate(),
                                                     record.getMaxGrowthRate(), static_cast<int>(freq.size()));
  if (idx < 0)
    return;
  freq[static_cast<std::size_t>(idx)] += 1.0;
  record.getGrowthRateStats()(g);
}
}  // namespace

void MtbAgentGroup::updateMtbStats(Stats& stats, MtbStats& mtbStats)
{
  MtbStats& total = stats.getMtbStatsTotal();
  const int r = stats.getReserveSamples();
  const int b = stats.getBiomassSamples();
  const int g = stats.getGrowthRateSamples();
  const double maxReserve = _PARAM(Mtb_Agents_maxReserve);
  const double death = _PARAM(Mtb_Agents_deathThreshold);
  const double division = _PARAM(Mtb_Agents_divisionThreshold);
  for (const Mtb* m : mtb[MtbStateDef::MTB_ACTIVE])
  {
    if (r > 0)
    {
      const double res = m->getReserve();
      const int bin = res > 0.0 ? clampedBin(r * res / maxReserve, r) : 0;
      for (MtbStats* record : {&mtbStats, &total})
      {
        addToBin(record->getReserveRateFreq(), bin, 1.0);
        record->getReserveStats()(res);
      }
    }
    if (b > 0)
    {
      const double bio = m->getBiomass();
      const int bin = bio > 0.0 ? clampedBin(b * (bio - death) / (division - death), b) : 0;
      for (MtbStats* record : {&mtbStats, &total})
      {
        addToBin(record->getBiomassRateFreq(), bin, 1.0);
        record->getBiomassStats()(bio);
      }
    }
    if (g > 0)
    {
      addGrowthRate(mtbStats, m->getStoredGrowthRate());
      addGrowthRate(total, m->getStoredGrowthRate());
      stats.incTotTagLost(m->getStoredTagLost());
    }
  }
}

void MtbAgentGroup::updateResistantCounts()
{
  for (const Mtb* m : mtb[MtbStateDef::MTB_ACTIVE])
  {
    const std::vector<AntibioticConcentration*>& entries = m->getAbxConcentrationList();
    if (entries.empty())
      continue;
    std::size_t resistant = 0, compensated = 0;
    for (const AntibioticConcentration* e : entries)
    {
      resistant += e->getIsGeneticallyResistant() ? 1 : 0;
      compensated += e->getHasCompensatoryMutation() ? 1 : 0;
    }
    if (resistant < entries.size())
    {
      for (const AntibioticConcentration* e : entries)
      {
        if (!e->getIsGeneticallyResistant())
          continue;
        e->getAbxgrid()->updateResistanceStats(_location);
        if (e->getHasCompensatoryMutation())
          e->getAbxgrid()->updateCompensatoryMutationStats(_location);
      }
      continue;
    }
    for (const AntibioticConcentration* e : entries)
      e->getAbxgrid()->updateMdrStats(_location);
    for (const AntibioticConcentration* e : entries)
    {
      if (compensated == entries.size())
        e->getAbxgrid()->updateMdrDoubleCompensatoryMutationStats(_location);
      else if (e->getHasCompensatoryMutation())
        e->getAbxgrid()->updateMdrCompensatoryMutationStats(_location);
    }
  }
}

void MtbAgentGroup::updateCumulativeResistantCounts()
{
  for (Mtb* m : mtb[MtbStateDef::MTB_ACTIVE])
    m->updateCumulativeResistanceStats(_location);
}

void MtbAgentGroup::updateEffluxCounts()
{
  for (const Mtb* m : mtb[MtbStateDef::MTB_ACTIVE])
  {
    const std::vector<AntibioticConcentration*>& entries = m->getAbxConcentrationList();
    if (entries.empty())
      continue;
    std::size_t pumps = 0;
    for (const AntibioticConcentration* e : entries)
      pumps += e->getHasEffluxPumps() ? 1 : 0;
    for (const AntibioticConcentration* e : entries)
    {
      if (pumps == entries.size())
        e->getAbxgrid()->updateDoubleEffluxInducedStats(_location);
      else if (e->getHasEffluxPumps())
        e->getAbxgrid()->updateEffluxInducedStats(_location);
    }
  }
}

void MtbAgentGroup::updateEffluxPumpsExtracellular(bool drugsActive, int time, Pos2D pos)
{
  if (!drugsActive)
    return;
  for (Mtb* m : mtb[MtbStateDef::MTB_ACTIVE])
    m->updateEffluxPumpsExtracellular(_location, time, pos);
}

void MtbAgentGroup::updateEffluxPumpsIntracellular(bool drugsActive, int time,
                                                   std::vector<AntibioticConcentration*>& cellConcentrations)
{
  if (!drugsActive)
    return;
  for (Mtb* m : mtb[MtbStateDef::MTB_ACTIVE])
    m->updateEffluxPumpsIntracellular(time, cellConcentrations);
}
