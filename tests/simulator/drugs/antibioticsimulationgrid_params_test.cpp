#include "model/drugs/antibioticsimulationgrid.h"
#include "tests/model/drugs/drugtestsupport.h"

#include <gtest/gtest.h>

namespace
{
// The values of the keys only the simulator reads: vessel activity, the
// partition's choice, efflux and resistance.
TEST_F(DrugParamsTest, ShippedFileGivesTheSimulatorsOwnValues)
{
  testing::internal::CaptureStderr();
  std::unique_ptr<AntibioticSimulationGrid> inh = shippedRecord("INH", Pos2D(5, 6));
  std::unique_ptr<AntibioticSimulationGrid> rif = shippedRecord("RIF", Pos2D(5, 6));
  EXPECT_EQ("", testing::internal::GetCapturedStderr());

  EXPECT_EQ(0.8, inh->getVesselActivity());
  EXPECT_EQ(1, inh->getPartitionUsingSteadyState());
  EXPECT_EQ(72, inh->getNumTimeStepsEffluxInduction());
  EXPECT_EQ(0.25, inh->getConcentrationChangeByEfflux());
  EXPECT_EQ(100.0, rif->getFoldIncreaseC50FromResistance());
}
}  // namespace
