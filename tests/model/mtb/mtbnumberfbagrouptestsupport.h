#ifndef YB_TESTS_MODEL_MTB_MTBNUMBERFBAGROUPTESTSUPPORT_H
#define YB_TESTS_MODEL_MTB_MTBNUMBERFBAGROUPTESTSUPPORT_H

#include "model/mtb/mtbnumberfbagroup.h"
#include "model/stats/stats.h"
#include "tests/model/mtb/mtbfbatestsupport.h"
#include "tests/support/editionbuild.h"

// The metabolic count group's fixture, shared by its cases of both editions
// and the simulator's own histogram cases.
namespace mtbfbatest
{
const MtbGroup::State ACTIVE = MtbStateDef::MTB_ACTIVE;
const MtbGroup::State DEAD = MtbStateDef::MTB_DEAD;

// A group with given active bacteria and reserve.
class ReserveGroup : public MtbNumberFbaGroup
{
public:
  ReserveGroup(double active, double res, MtbGroupLocation location = MTB_EXTRACELLULAR)
  {
    mtb[0] = active;
    reserve = res;
    _location = location;
  }
  void setGrowthRate(double r) { growthRate = r; }
  void setTagLost(double t) { tagLostMaxReserveCorrection = t; }
};

inline MtbFba::FbaQuantityItem perStep(double growth, double production = 0.0, double consumption = 0.0)
{
  return MtbFba::FbaQuantityItem{growth, production, 0.0, 0.0, 0.0, consumption};
}

class MtbNumberFbaGroupTest : public MtbFbaTest
{
protected:
  MtbNumberFbaGroupTest() : _stats(editionbuild::stats(10, true, false, 10, 10))
  {
    params().Mtb_Agents_maxReserve = 1.0;
    params().Mtb_Agents_divisionThreshold = 2.0;
    params().Recruit_Prob_timeRecEnabled = 10;
    params().Mtb_Numbers_growthRateFactorDelayIntMtb = 0.0;
    params().Mtb_Numbers_growthRateFactorPostAdaptiveIntMtb = 0.5;
    loadSmallMetabolism();
  }

  Stats _stats;
};
}  // namespace mtbfbatest

#endif
