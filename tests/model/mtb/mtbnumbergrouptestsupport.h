#ifndef YB_TESTS_MODEL_MTB_MTBNUMBERGROUPTESTSUPPORT_H
#define YB_TESTS_MODEL_MTB_MTBNUMBERGROUPTESTSUPPORT_H

#include "model/mtb/mtbnumbergroup.h"
#include "model/mtb/nutrients.h"
#include "model/stats/stats.h"
#include "tests/support/editionbuild.h"
#include "tests/support/modeltest.h"

// The count group's fixture, shared by its cases of both editions and the
// simulator's own histogram cases.
namespace mtbnumbertest
{
const MtbGroup::State ACTIVE = MtbStateDef::MTB_ACTIVE;
const MtbGroup::State DEAD = MtbStateDef::MTB_DEAD;

inline MtbNumberGroup counts(double active, double dead = 0.0, double rate = 0.0,
                             MtbGroupLocation location = MTB_EXTRACELLULAR)
{
  MtbNumberGroup g(0, false, 0.0, 0.0, rate, location);
  g.inc(ACTIVE, active);
  g.inc(DEAD, dead);
  return g;
}

class MtbNumberGroupTest : public ModelTest
{
protected:
  MtbNumberGroupTest()
  {
    params().Mtb_growthExtMtbBound = 100.0;
    params().Mtb_Numbers_growthRateExtMtbCaseated = 2;
    params().Mtb_Numbers_noGrowthExtMtbCaseated = 5;
    params().Mtb_Numbers_deathRateExtMtbCaseated = 0.1;
    params().Mtb_Numbers_decayRate = 0.5;
    params().Recruit_Prob_timeRecEnabled = 10;
    params().Mtb_Numbers_growthRateFactorDelayIntMtb = 0.5;
    params().Mtb_Numbers_growthRateFactorPostAdaptiveIntMtb = 0.5;
    params().Mtb_Numbers_growthRateExtMtbMin = 0.0;
    params().Mtb_Numbers_growthRateExtMtbMax = 0.1;
    params().Mtb_Numbers_growthRateIntMtbMin = 0.0;
    params().Mtb_Numbers_growthRateIntMtbMax = 0.2;
  }

  // Growth-rate histograms of the given bins: [0, 0.1) outside, [0, 0.2) inside and in total.
  static Stats makeStats(int bins = 10) { return editionbuild::stats(bins, false, false, 0, 0); }

  Nutrients _nutrients;
};
}  // namespace mtbnumbertest

#endif
