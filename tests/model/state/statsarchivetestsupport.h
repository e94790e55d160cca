#ifndef YB_TESTS_MODEL_STATE_STATSARCHIVETESTSUPPORT_H
#define YB_TESTS_MODEL_STATE_STATSARCHIVETESTSUPPORT_H

// The statistics record through the archives: the fixture of the editions'
// shared cases and of the simulator's own elements.

#include "model/core/agenttype.h"
#include "model/core/edition.h"
#include "model/stats/stats.h"
#if !YB_LEGACY
#include "model/stats/areacelldensityextent.h"
#include "model/stats/mtbextent.h"
#endif

#include "tests/support/modeltest.h"

#include <limits>

namespace statsarchivetest
{
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
}  // namespace statsarchivetest

class StatsArchiveTest : public ModelTest
{
protected:
  StatsArchiveTest()
  {
    params().Core_Mac_nrIntMtbBurstCInf = 4;
    params().Mtb_Numbers_growthRateIntMtbMin = 0.1;
    params().Mtb_Numbers_growthRateIntMtbMax = 0.9;
    params().Mtb_Numbers_growthRateExtMtbMin = 0.2;
    params().Mtb_Numbers_growthRateExtMtbMax = 0.8;
  }

  // The last agent kind of the edition: its count ends the saved array.
  static constexpr int LAST_AGENT_TYPE = AGENT_TYPE_COUNT - 1;

  // A record with values in every kind of saved member.
  static void fill(Stats& s)
  {
    s.setNrOfAgents(LAST_AGENT_TYPE, 11);
    s.setNrOfMacs(8, 3);
    s.setTotExtMtb(12.25);
    s.setTotO2(statsarchivetest::kInf);
    s.setTotGlc(-statsarchivetest::kInf);
    s.setTotTag(statsarchivetest::kNan);
    s.setStatus(0, YB_DISSEMINATION_UNCERTAIN);
    s.setStatus(1, YB_NONE);
    s.setRecRate(2, 0.1);
    s.setBlEM8NC(1e-300);
    s.getIntMtbFreq()[4] = 9;
#if !YB_LEGACY
    // The simulator's own interaction counts, histogram groups and extents.
    s.setNrTcellsInteractWithExposedMacs(5);
    s.getMtbStatsIntra().getGrowthRateFreq()[1] = 2.5;
    s.getMtbStatsTotal().getReserveRateFreq()[0] = 4.0;
    s.getTcellMacInteraction()[8] = 6;
    s.getTcellExposedMacInteraction()[0] = 2;
    s.getAreaCellDensityExtent()->setCompartmentCount(40);
    s.getMtbExtent()->setCompartmentCount(30);
    s.getGranulomaExtent()[2]->setCompartmentCount(20);
#endif
  }
};

#endif
