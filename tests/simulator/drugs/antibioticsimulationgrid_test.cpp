#include "model/drugs/antibioticsimulationgrid.h"
#include "tests/model/drugs/drugtestsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace
{
using Update = void (AntibioticSimulationGrid::*)(MtbGroupLocation);
using Counter = const DrugMtbStat& (AntibioticSimulationGrid::*)() const;

TEST_F(DrugRecordTest, EachUpdateCountsOnItsOwnCounterByLocation)
{
  const std::pair<Update, Counter> pairs[] = {
      {&AntibioticSimulationGrid::updateResistanceStats, &AntibioticSimulationGrid::getResistant},
      {&AntibioticSimulationGrid::updateMdrStats, &AntibioticSimulationGrid::getMdr},
      {&AntibioticSimulationGrid::updateCompensatoryMutationStats, &AntibioticSimulationGrid::getCompensatedResistant},
      {&AntibioticSimulationGrid::updateMdrCompensatoryMutationStats,
       &AntibioticSimulationGrid::getMdrCompensatedResistant},
      {&AntibioticSimulationGrid::updateMdrDoubleCompensatoryMutationStats,
       &AntibioticSimulationGrid::getMdrDoubleCompensatedResistant},
      {&AntibioticSimulationGrid::updateCumulativeResistanceStats, &AntibioticSimulationGrid::getCumResistant},
      {&AntibioticSimulationGrid::updateCumulativeMdrStats, &AntibioticSimulationGrid::getCumMdr},
      {&AntibioticSimulationGrid::updateCumulativeCompensatoryMutationStats,
       &AntibioticSimulationGrid::getCumCompensated},
      {&AntibioticSimulationGrid::updateCumulativeMdrCompensatoryMutationStats,
       &AntibioticSimulationGrid::getCumMdrCompensatedResistant},
      {&AntibioticSimulationGrid::updateCumulativeMdrDoubleCompensatoryMutationStats,
       &AntibioticSimulationGrid::getCumMdrDoubleCompensated},
      {&AntibioticSimulationGrid::updateEffluxInducedStats, &AntibioticSimulationGrid::getEffluxInduced},
      {&AntibioticSimulationGrid::updateDoubleEffluxInducedStats, &AntibioticSimulationGrid::getDoubleEffluxInduced},
  };
  // (ext, nonrep, int, tot) after one count at each location.
  const struct
  {
    int location;
    int ext, nonrep, intra, tot;
  } locations[] = {{2, 1, 1, 0, 1}, {1, 1, 0, 0, 1}, {0, 0, 0, 1, 1}, {5, 0, 0, 0, 1}, {-1, 0, 0, 0, 1}};
  for (std::size_t k = 0; k < 12; ++k)
  {
    for (const auto& l : locations)
    {
      SCOPED_TRACE(testing::Message() << "counter " << k << ", location " << l.location);
      AntibioticSimulationGrid r(Pos2D(2, 2));
      (r.*pairs[k].first)(static_cast<MtbGroupLocation>(l.location));
      for (std::size_t j = 0; j < 12; ++j)
      {
        const DrugMtbStat& s = (r.*pairs[j].second)();
        const bool own = j == k;
        EXPECT_EQ(own ? l.ext : 0, s.getExtMtb());
        EXPECT_EQ(own ? l.nonrep : 0, s.getNonrepExtMtb());
        EXPECT_EQ(own ? l.intra : 0, s.getIntMtb());
        EXPECT_EQ(own ? l.tot : 0, s.getTotMtb());
      }
    }
  }
}

// With the resistance and efflux counters' columns.
TEST_F(DrugRecordTest, ColumnValuesWithTheCounters)
{
  AntibioticSimulationGrid r(Pos2D(4, 5));  // 20 compartments
  fillColumnSources(r);
  r.updateResistanceStats(MTB_EXTRACELLULAR_NONREP);
  r.updateMdrStats(MTB_INTRACELLULAR);
  r.updateDoubleEffluxInducedStats(MTB_EXTRACELLULAR);
  r.updateDoubleEffluxInducedStats(MTB_EXTRACELLULAR);

  std::array<double, AntibioticSimulationGrid::STAT_COLUMN_COUNT> v;
  r.getStatValues({10.0, 4.0, 3.0, 12.0, 4.0, 8.0, 6.0}, v);
  expectColumnHead(v);
  const std::vector<double> counts(v.begin() + 34, v.end());
  std::vector<double> expected(48, 0.0);
  expected[0] = expected[1] = expected[3] = 1.0;  // resistant, non-replicating
  expected[6] = expected[7] = 1.0;                // MDR, intracellular
  expected[44] = expected[47] = 2.0;              // double efflux, extracellular
  EXPECT_EQ(expected, counts);

  expectDivisorRules(r, v);
  r.setDdts_volDistZere(0.0);
  r.getStatValues({10.0, 4.0, 3.0, 5.0, 5.0, 1.0, 6.0}, v);
  EXPECT_EQ(0.0, v[5]);
}
}  // namespace
