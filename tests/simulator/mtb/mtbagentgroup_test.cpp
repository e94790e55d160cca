/*
 * Checks what a group of individual bacteria reports: the lesion scaling factor, the histograms
 * and running statistics, the resistance and efflux counters per drug, and the gate on the efflux
 * update. Tests set parameters and drugs first, then add bacteria to a group by state, since a
 * bacterium's list of drug entries is indexed by the drugs present. Statistics are read back from
 * a Stats object, where one updateMtbStats call writes both the record of the place and the total.
 * Counters are read from the drug records in _drugs, which the bacteria of a test share.
 */
#include "model/mtb/mtbagentgroup.h"

#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtb.h"
#include "model/stats/mtbextent.h"
#include "model/stats/mtbstats.h"
#include "model/stats/stats.h"
#include "tests/model/mtb/mtbagentgrouptestsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace mtbagenttest;

// The factor is 1 for no compartments and for two alike, and grows far more slowly than the
// extent: ten times the compartments, from 100 to 1000, raise it from 7 to 23, little more than
// threefold.
TEST_F(MtbAgentGroupTest, LesionScalingFromTheBacteriaExtent)
{
  Stats stats(0, false, true, 0, 0);
  const std::pair<int, double> cases[] = {{0, 1.0}, {2, 1.0}, {100, 7.0}, {1000, 23.0}};
  for (const auto& c : cases)
  {
    stats.getMtbExtent()->setCompartmentCount(c.first);
    EXPECT_EQ(MtbAgentGroup::lesionScaling(stats), c.second) << c.first;
  }
}

namespace
{
// Stats with all three histograms of four bins.
class MtbAgentGroupStatsTest : public MtbAgentGroupTest
{
protected:
  MtbAgentGroupStatsTest() : _stats(makeStats(4)) {}
  // The reserve histogram needs metabolic statistics, which need a bin.
  static Stats makeStats(int bins) { return Stats(bins, bins > 0, true, bins, bins); }

  // One bacterium of the given reserve and biomass; returns its bins (reserve, biomass).
  std::pair<int, int> bins(double reserve, double biomass)
  {
    // The reserve is not an argument of add(), so it goes in through the initial-reserve
    // parameter, which is set before the bacterium is made.
    params().Mtb_Agents_initialReserve = reserve;
    MtbAgentGroup g;
    add(g, ACTIVE, 1, biomass);
    Stats stats = makeStats(4);
    g.updateMtbStats(stats, stats.getMtbStatsExtra());
    // A value of -1 stays when no bin holds exactly one bacterium, so a lost or doubly counted
    // bacterium fails the caller's comparison.
    std::pair<int, int> out(-1, -1);
    const MtbStats& extra = stats.getMtbStatsExtra();
    for (int b = 0; b < 4; ++b)
    {
      if (extra.getReserveRateFreq()[static_cast<std::size_t>(b)] == 1.0)
        out.first = b;
      if (extra.getBiomassRateFreq()[static_cast<std::size_t>(b)] == 1.0)
        out.second = b;
    }
    // The two records can be compared whole because this local Stats has seen a single call with a
    // single bacterium.
    EXPECT_EQ(stats.getMtbStatsTotal().getReserveRateFreq(), extra.getReserveRateFreq());
    EXPECT_EQ(stats.getMtbStatsTotal().getBiomassRateFreq(), extra.getBiomassRateFreq());
    return out;
  }

  // Built anew with the fixture for each test. The helper bins() leaves it alone and uses a local
  // Stats, so that each of its cases starts from empty histograms.
  Stats _stats;
};
}  // namespace

TEST_F(MtbAgentGroupStatsTest, HistogramBinsStayInside)
{
  struct Case
  {
    double maxReserve, death, division;
    double reserve, biomass;
    int reserveBin, biomassBin;
  };
  // With four bins the reserve bin follows reserve / maximum x 4: 0.7 / 2 x 4 = 1.4 gives bin 1.
  // The biomass bin follows (biomass - death) / (division - death) x 4: (1.125 - 0.25) / 1.75 x 4
  // = 2 gives bin 2. The upper ends come to 4, one past the last bin, and are held at 3. The zero
  // ranges would divide by zero, and 1e300 does not fit an integer, so both need handling before
  // the conversion to an index.
  const Case cases[] = {
      {2.0, 0.25, 2.0, 0.0, 1.125, 0, 2},    // reserve 0; biomass mid-range
      {2.0, 0.25, 2.0, 2.0, 2.0, 3, 3},      // the upper ends fall into the last bins
      {2.0, 0.25, 2.0, 0.7, 0.1, 1, 0},      // biomass below the death threshold: bin 0
      {0.0, 0.25, 2.0, 0.5, 1.0, 3, 1},      // no reserve range: the last bin
      {2.0, 1.0, 1.0, 0.5, 1.0, 1, 0},       // equal thresholds, biomass on them: bin 0
      {2.0, 1.0, 1.0, 0.5, 1.5, 1, 3},       // and above them: the last bin
      {2.0, 0.25, 2.0, -1.0, -2.0, 0, 0},    // negative values: bin 0
      {2.0, 0.25, 2.0, 1e300, 1e300, 3, 3},  // far above: the last bin
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.reserve << " " << c.biomass << " " << c.maxReserve << " " << c.death);
    params().Mtb_Agents_maxReserve = c.maxReserve;
    params().Mtb_Agents_deathThreshold = c.death;
    params().Mtb_Agents_divisionThreshold = c.division;
    EXPECT_EQ(bins(c.reserve, c.biomass), std::make_pair(c.reserveBin, c.biomassBin));
  }
}

TEST_F(MtbAgentGroupStatsTest, OnlyTheActiveAreCountedAndOnlyWithBins)
{
  MtbAgentGroup g;
  add(g, ACTIVE, 2);
  add(g, DEAD, 5);
  MtbStats& extra = _stats.getMtbStatsExtra();
  // A rate in the middle of the record's own range keeps the growth histogram clear of its limits,
  // whatever bounds the record has.
  const double mid = (extra.getMinGrowthRate() + extra.getMaxGrowthRate()) / 2;
  for (Mtb* m : g.getMtbList(ACTIVE))
    m->setStoredGrowthRate(mid);
  g.updateMtbStats(_stats, extra);
  // Here each active bacterium is a sample of its own, so two active ones give a count of 2 and
  // the five dead add nothing.
  EXPECT_EQ(extra.getReserveStats().count(), 2u);
  EXPECT_EQ(extra.getBiomassStats().count(), 2u);
  EXPECT_EQ(extra.getGrowthRateStats().count(), 2u);
  EXPECT_EQ(extra.getBiomassStats().sum(), 2.0);
  EXPECT_EQ(_stats.getMtbStatsTotal().getGrowthRateStats().count(), 2u);
  double inBins = 0.0;
  for (double f : extra.getGrowthRateFreq())
    inBins += f;
  // The bins are summed, so the check holds whichever bin the middle rate falls into.
  EXPECT_EQ(inBins, 2.0);

  // With no bins the running statistics stay empty too, not only the histograms, in the record of
  // the place and in the total.
  Stats none = makeStats(0);
  g.updateMtbStats(none, none.getMtbStatsIntra());
  EXPECT_EQ(none.getMtbStatsIntra().getReserveStats().count(), 0u);
  EXPECT_EQ(none.getMtbStatsTotal().getBiomassStats().count(), 0u);
  EXPECT_EQ(none.getMtbStatsTotal().getGrowthRateStats().count(), 0u);
}

TEST_F(MtbAgentGroupStatsTest, GrowthRateOutsideTheRangeWarnsByName)
{
  MtbAgentGroup g;
  add(g, ACTIVE, 1);
  MtbStats& extra = _stats.getMtbStatsExtra();
  const double max = extra.getMaxGrowthRate();
  // The rate lies five range widths above the minimum, so with four bins the raw index is 5 x 4 =
  // 20, the number expected in the warning.
  g.getMtbList(ACTIVE)[0]->setStoredGrowthRate(max + 4 * (max - extra.getMinGrowthRate()));
  testing::internal::CaptureStderr();
  g.updateMtbStats(_stats, extra);
  const std::string err = testing::internal::GetCapturedStderr();
  // A result of 0 from rfind with start position 0 means that the captured text begins with this
  // phrase.
  EXPECT_EQ(err.rfind("MtbAgentGroup::updateMtbStats, Warning: mtb growth rate  = ", 0), 0u) << err;
  EXPECT_NE(err.find(" higher than " + extra.getName() + " growth rate max = "), std::string::npos);
  EXPECT_NE(err.find(", idx: 20\n"), std::string::npos) << err;
  // The warning does not drop the bacterium: index 20 is brought back to the last bin, 3, and
  // counted there.
  EXPECT_EQ(extra.getGrowthRateFreq()[3], 1.0);
  // The counter is a static shared by all groups, so expecting exactly 2 relies on it being zero
  // when the test starts.
  EXPECT_EQ(MtbGroup::warningCount, 2);  // the total record warns separately
}

namespace
{
// The settings of one drug entry of the tested bacterium; a case lists one of these for each drug.
struct Flags
{
  bool resistant, compensated, pumps;
};

// Counter totals of one drug record, in a fixed order.
std::vector<int> counters(const AntibioticSimulationGrid& d)
{
  // The rows of expected numbers in the test below are written in this order, so moving a counter
  // here means changing each row.
  return {d.getResistant().getTotMtb(),
          d.getCompensatedResistant().getTotMtb(),
          d.getMdr().getTotMtb(),
          d.getMdrCompensatedResistant().getTotMtb(),
          d.getMdrDoubleCompensatedResistant().getTotMtb(),
          d.getEffluxInduced().getTotMtb(),
          d.getDoubleEffluxInduced().getTotMtb()};
}
}  // namespace

TEST_F(MtbAgentGroupTest, ResistanceAndEffluxCounters)
{
  struct Case
  {
    const char* name;
    std::vector<Flags> entries;
    std::vector<std::vector<int>> expected;  // per drug, in the order of counters()
  };
  // Resistance to only some of the drugs fills the first two columns; resistance to all of them
  // fills the MDR columns instead and leaves the first two at 0. An MDR bacterium compensated for
  // one drug counts as compensated in that drug's record alone, but once compensated for all it
  // moves to the double column in each record. Pumps work the same way: one of two is a single
  // induction, all are a double one. A lone drug is already "all", hence MDR and double in the
  // last two cases.
  const Case cases[] = {
      {"none", {{false, false, false}, {false, false, false}}, {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}}},
      {"one resistant and compensated, one pump",
       {{true, true, true}, {false, false, false}},
       {{1, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0}}},
      {"both resistant, the second compensated, both pumps",
       {{true, false, true}, {true, true, true}},
       {{0, 0, 1, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0, 1}}},
      {"both resistant and compensated",
       {{true, true, false}, {true, true, false}},
       {{0, 0, 1, 0, 1, 0, 0}, {0, 0, 1, 0, 1, 0, 0}}},
      {"one drug, resistant", {{true, false, false}}, {{0, 0, 1, 0, 0, 0, 0}}},
      {"one drug, resistant and compensated, pumps", {{true, true, true}}, {{0, 0, 1, 0, 1, 0, 1}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The cases share the fixture's grid, so the drug records are replaced each time; this gives
    // the case its own number of drugs and counters that start from zero.
    _grid.getAntibioticSimulationGridList().clear();
    _drugs.clear();
    addDrugs(static_cast<int>(c.entries.size()));
    MtbAgentGroup g(MTB_EXTRACELLULAR_NONREP);
    Mtb* m = add(g, ACTIVE, 1);
    for (std::size_t i = 0; i < c.entries.size(); ++i)
    {
      AntibioticConcentration& e = *m->getAbxConcentrationList()[i];
      e.setIsGeneticallyResistant(c.entries[i].resistant);
      e.setHasCompensatoryMutation(c.entries[i].compensated);
      e.setHasEffluxPumps(c.entries[i].pumps);
    }
    add(g, DEAD, 1);  // the dead are never counted
    for (AntibioticConcentration* e : g.getMtbList(DEAD)[0]->getAbxConcentrationList())
      e->setIsGeneticallyResistant(true);
    g.updateResistantCounts();
    g.updateEffluxCounts();
    for (std::size_t i = 0; i < c.entries.size(); ++i)
      EXPECT_EQ(counters(*_drugs[i]), c.expected[i]) << i;
    // By location: caseum counts as extracellular and non-replicating.
    EXPECT_EQ(_drugs[0]->getMdr().getNonrepExtMtb(), _drugs[0]->getMdr().getExtMtb());
    EXPECT_EQ(_drugs[0]->getMdr().getIntMtb(), 0);
  }

  // The cumulative pass goes to each bacterium.
  MtbAgentGroup g(MTB_INTRACELLULAR);
  Mtb* m = add(g, ACTIVE, 1);
  // The last case above left a single drug, so resistance in this one entry is resistance to all
  // drugs and is counted as MDR. With a second, non-resistant drug it would go to the plain
  // resistant counter.
  m->getAbxConcentrationList()[0]->setIsGeneticallyResistant(true);
  g.updateCumulativeResistantCounts();
  EXPECT_EQ(_drugs[0]->getCumMdr().getIntMtb(), 1);
}

TEST_F(MtbAgentGroupTest, EffluxPumpsOnlyWhileDrugsAreActive)
{
  addDrugs(1);
  _drugs[0]->setMinEffluxInduction(0.5);
  _drugs[0]->setMaxEffluxInduction(1.0);
  // An interval of one step gives a history with the single element 0, the one written at time 0
  // and read by both checks. It is set before the bacterium is made.
  params().Drugs_effluxInductionStatInterval = 1;
  MtbAgentGroup g(MTB_INTRACELLULAR);
  Mtb* m = add(g, ACTIVE, 1);
  AntibioticConcentration host(_drugs[0].get());
  // The value is about 4.5, since ec90 gives 9 times the first argument when the second is 1. The
  // band is then 2.25 to 4.5, and its upper end still induces.
  host.setConcentration(Mtb::ec90(0.5, 1.0));  // at the upper band end
  std::vector<AntibioticConcentration*> hostList{&host};
  // Both calls use the same time and concentration, so only the flag can explain why the first
  // leaves the history unset.
  g.updateEffluxPumpsIntracellular(false, 0, hostList);
  EXPECT_FALSE(m->getAbxConcentrationList()[0]->getTimeInEffluxInducingRange()[0]);
  g.updateEffluxPumpsIntracellular(true, 0, hostList);
  EXPECT_TRUE(m->getAbxConcentrationList()[0]->getTimeInEffluxInducingRange()[0]);
}
