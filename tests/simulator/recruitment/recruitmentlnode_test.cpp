// The counts of the cells the lymph-node ODE recruits outside the grid, the
// simulator's own statistics.

#include "model/recruitment/recruitmentlnode.h"

#include "model/stats/stats.h"
#include "tests/model/recruitment/recruitmenttestsupport.h"

#include <gtest/gtest.h>

typedef RecruitmentLnODE R;

// One cognate and two non-cognate calls make the expected totals 3 = 1 + 2.
TEST_F(RecruitmentLnTest, CellsRecruitedOutsideTheGridAreCountedByCognacy)
{
  const R ode;
  ode.updateExtraGranulomaStats(stats(), AgentType::Tcyt, true);
  ode.updateExtraGranulomaStats(stats(), AgentType::Tcyt, false);
  ode.updateExtraGranulomaStats(stats(), AgentType::Tcyt, false);
  const int i = static_cast<int>(AgentType::Tcyt);
  // Counts come in two forms, NrRecruited and NrRec, and one call must raise both. With no reset
  // between the three calls the two forms hold the same numbers.
  EXPECT_EQ(stats().getNrRecruitedExtraGran(i), 3);
  EXPECT_EQ(stats().getNrRecExtraGran(i), 3);
  EXPECT_EQ(stats().getNrRecruitedCognateExtraGran(i), 1);
  EXPECT_EQ(stats().getNrRecCognateExtraGran(i), 1);
  EXPECT_EQ(stats().getNrRecruitedNonCognateExtraGran(i), 2);
  EXPECT_EQ(stats().getNrRecNonCognateExtraGran(i), 2);
  // Another agent type's slot stays 0, which shows that the call counts under the type it was
  // given.
  EXPECT_EQ(stats().getNrRecExtraGran(static_cast<int>(AgentType::Tgam)), 0);
}
