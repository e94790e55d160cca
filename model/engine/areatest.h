#ifndef YB_MODEL_ENGINE_AREATEST_H
#define YB_MODEL_ENGINE_AREATEST_H

#include "model/engine/ttest.h"

// Outcome test "OUTCOME_AREA": samples the record's "AreaTNF". A significant
// rise is Dissemination, otherwise Containment.
class AreaTest : public TTest
{
public:
  AreaTest(double alpha, int testPeriod, int samplePeriod) : TTest(alpha, testPeriod, samplePeriod, "OUTCOME_AREA") {}

  using TTest::update;
  void evaluate(int index, Stats& stats, double dof) override;
  void update(int time, int index, Stats& stats) override;
  OutcomeMethod getMethod() const override { return OUTCOME_AREA; }
  TTest* clone() const override { return new AreaTest(*this); }
};

#endif
