// What a macrophage (and a dendritic cell, which shares this part) adds to
// the statistics of a step.

#include "model/agent/mac.h"

#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/stats/stats.h"

#include <iostream>

// Only the totals by agent type and macrophage state are added here; the rest sits in a separate
// method so that another cell kind can reuse it with its own totals.
void Mac::updateStatistics(Stats& stats) const
{
  stats.incNrOfAgents(static_cast<int>(AgentType::Mac));
  stats.incNrOfMacs(getState());
  updateMonocyteStatistics(stats);
}

void Mac::updateMonocyteStatistics(Stats& stats) const
{
  const int s = getState();
  const double n = intMtb->getCount(MtbStateDef::MTB_ACTIVE);

  countIntMtbByState(stats, s, n);
  if (!intDelivery.empty())
  {
    stats.incMacIntDelivery(s);
    countHeldParticles(stats);
  }
  if (s == MAC_INFECTED || s == MAC_CINFECTED)
    addToIntMtbHistogram(stats, n);

  // A dead cell adds nothing to the bacterial totals or the drug comparison, but its state, flags
  // and TNF amounts are still counted outside this block.
  if (!isDead())
  {
    stats.incTotIntMtb(n);
    stats.incTotIntRes(intMtb->getResCount());
    for (const AntibioticConcentration* e : abxConcentrationList)
    {
      AntibioticSimulationGrid& d = *e->getAbxgrid();
      // A concentration equal to the MIC does not count. With several drugs the cell and its
      // bacteria are added once to each drug that is above its own MIC.
      if (e->getConcentration() > d.getMic())
      {
        d.incMacsOverMIC(1.0);
        d.incIntMtbOverMIC(n);
      }
    }
    countResistantAndEfflux();
  }

  if (NFkB)
    stats.incMacNFkB(s);
  if (stat1)
    stats.incMacStat1(s);
  if (deactivationTime != -1)
    stats.incMacDeact(s);
  stats.incTotmTNF(mTNF);
  stats.incEtanmTNF(etanmTNF);
  stats.incIfx1mTNF(ifx1mTNF);
  stats.incIfx2mTNF(ifx2mTNF);
  stats.incIfx3mTNF(ifx3mTNF);

  // Mean of the STAT1 and NF-kB gene levels against the STAT3 level. Levels 3, 1 and 1 give 2,
  // counted as M1; 1, 1 and 2 give 0.5, counted as M2. A ratio of exactly 1 is neither, but still
  // enters the distribution.
  const double q = (stat1Genes + nfkbGenes) / (2 * stat3Genes);
  if (q > 1.0)
    stats.incMacM1Phenotype();
  if (q < 1.0)
    stats.incMacM2Phenotype();
  stats.getMacStat1Stat3All()(q);
  if (!(stat1Counter == 1 && stat3Counter == 1 && nfkbCounter == 1))
    stats.getMacStat1Stat3NotResting()(q);
}

void Mac::addToIntMtbHistogram(Stats& stats, double n) const
{
  std::vector<std::uint32_t>& bins = stats.getIntMtbFreq();
  // Compared as doubles: a count beyond the int range must not be cast.
  if (n >= 0.0 && n < static_cast<double>(bins.size()))
  {
    // The cast cuts off the fraction: 7.9 bacteria fall in bin 7.
    ++bins[static_cast<std::size_t>(n)];
    return;
  }
  std::cerr << "Mac::updateMonocyteStatistics: id: " << id << ", state: " << static_cast<State>(getState()) << std::endl
            << "The number of intMtb, " << n << ", is greater than the number of histogram bins for the intMtb stat, "
            << static_cast<long long>(bins.size()) - 1 << "." << std::endl;
  // Without bins there is no last bin to tally in.
  if (!bins.empty())
    ++bins.back();
}
