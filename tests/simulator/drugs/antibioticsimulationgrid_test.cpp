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
  r.setMW(1000.0);
  r.setDdts_volDistZere(0.5);
  r.setBloodConcentration(0.002);
  r.setTotalNorm(30.0);
  r.setTotalGran(8.0);
  r.setTotalCaseum(9.0);
  r.setTotalWholeGrid(40.0);
  r.setZereCompConcentration(3.0);
  r.setPerCompConcentration(7.0);
  r.setIntMacConcentration(8.0);
  double area = 100.0;
  for (auto set :
       {&AntibioticSimulationGrid::setDrugConcentrationAreaBlood,
        &AntibioticSimulationGrid::setDrugConcentrationAreaNorm,
        &AntibioticSimulationGrid::setDrugConcentrationAreaGran,
        &AntibioticSimulationGrid::setDrugConcentrationAreaCaseum, &AntibioticSimulationGrid::setDrugConcentrationArea,
        &AntibioticSimulationGrid::setDrugConcentrationAreaZere,
        &AntibioticSimulationGrid::setDrugConcentrationAreaPeriph, &AntibioticSimulationGrid::setCmaxBlood,
        &AntibioticSimulationGrid::setCmaxNorm, &AntibioticSimulationGrid::setCmaxGran,
        &AntibioticSimulationGrid::setCmaxCaseum, &AntibioticSimulationGrid::setCmax})
    (r.*set)(area++);
  r.getDrugDistStat().add(4.0);
  r.getDrugDistStat().add(1.5);
  r.setCompOverMIC(5.0);
  r.setExtMtbOverMIC(6.0);
  r.setMacsOverMIC(3.0);
  r.setIntMtbOverMIC(2.0);
  r.setAvgConcInfInt(0.7);
  r.setAvgConcExtMtb(0.8);
  r.setAvgConcNonMtb(0.9);
  r.setIntMtbHighRiskOfResistance(31.0);
  r.setExtMtbHighRiskOfResistance(32.0);
  r.setNonrepMtbHighRiskOfResistance(33.0);
  r.setMacsHighRiskOfResistance(34.0);
  r.setCompHighRiskOfResistance(35.0);
  r.updateResistanceStats(MTB_EXTRACELLULAR_NONREP);
  r.updateMdrStats(MTB_INTRACELLULAR);
  r.updateDoubleEffluxInducedStats(MTB_EXTRACELLULAR);
  r.updateDoubleEffluxInducedStats(MTB_EXTRACELLULAR);

  std::array<double, AntibioticSimulationGrid::STAT_COLUMN_COUNT> v;
  r.getStatValues({10.0, 4.0, 3.0, 12.0, 4.0, 8.0, 6.0}, v);
  const double head[] = {2.0,   3.0,   2.0,   3.0,   2.0,   6.0,   7.0,   8.0,   100.0, 101.0, 102.0, 103.0,
                         104.0, 105.0, 106.0, 107.0, 108.0, 109.0, 110.0, 111.0, 1.5,   4.0,   0.25,  0.5,
                         0.5,   0.25,  0.7,   0.8,   0.9,   31.0,  32.0,  33.0,  34.0,  35.0};
  for (int i = 0; i < 34; ++i)
    EXPECT_EQ(head[i], v[i]) << AntibioticSimulationGrid::antibioticStatHeaders[i];
  const std::vector<double> counts(v.begin() + 34, v.end());
  std::vector<double> expected(48, 0.0);
  expected[0] = expected[1] = expected[3] = 1.0;  // resistant, non-replicating
  expected[6] = expected[7] = 1.0;                // MDR, intracellular
  expected[44] = expected[47] = 2.0;              // double efflux, extracellular
  EXPECT_EQ(expected, counts);

  // No divisor: 0; the normal-tissue average also below one compartment.
  r.getStatValues({0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, v);
  for (int i : {1, 2, 3, 23, 24, 25, 26, 27, 28})
    EXPECT_EQ(0.0, v[i]) << AntibioticSimulationGrid::antibioticStatHeaders[i];
  EXPECT_EQ(2.0, v[4]);
  // Only replicating bacteria outside: their average stays, the non-replicating one does not.
  r.getStatValues({10.0, 4.0, 3.0, 5.0, 0.0, 0.0, 6.0}, v);
  EXPECT_EQ(0.8, v[27]);
  EXPECT_EQ(0.0, v[28]);
  EXPECT_EQ(0.0, v[26]);
  // All outside bacteria non-replicating: no replicating average.
  r.getStatValues({10.0, 4.0, 3.0, 5.0, 5.0, 1.0, 6.0}, v);
  EXPECT_EQ(0.0, v[27]);
  EXPECT_EQ(0.9, v[28]);
  r.setDdts_volDistZere(0.0);
  r.getStatValues({10.0, 4.0, 3.0, 5.0, 5.0, 1.0, 6.0}, v);
  EXPECT_EQ(0.0, v[5]);
}
}  // namespace
