#ifndef YB_MODEL_ENGINE_MTBTEST_H
#define YB_MODEL_ENGINE_MTBTEST_H

#include "model/engine/ttest.h"

// Outcome test "OUTCOME_MTB": samples "TotExtMtb" + "TotIntMtb". A significant
// rise is Dissemination when extracellular bacteria are at least as many as
// intracellular ones (else Dissemination?); no significant rise is
// Containment when intracellular ones are at least as many (else Containment?).
class MtbTest : public TTest
{
public:
  MtbTest(double alpha, int testPeriod, int samplePeriod) : TTest(alpha, testPeriod, samplePeriod, "OUTCOME_MTB") {}

  using TTest::update;
  void evaluate(int index, Stats& stats, double dof) override;
  void update(int time, int index, Stats& stats) override;
  OutcomeMethod getMethod() const override { return OUTCOME_MTB; }
  TTest* clone() const override { return new MtbTest(*this); }
};

#endif
