/*
 * Feeds the TNF area to the shared t-test and reports dissemination only when alpha is strictly
 * above the one-sided result; equality is containment.
 */
#include "model/engine/areatest.h"

#include "model/stats/stats.h"

void AreaTest::evaluate(int index, Stats& stats, double dof)
{
  const bool significant = _alpha > oneSidedLess(dof);
  stats.setStatus(index, significant ? YB_DISSEMINATION : YB_CONTAINMENT);
}

void AreaTest::update(int time, int index, Stats& stats)
{
  TTest::update(time, index, stats, static_cast<double>(stats.getAreaTNF()));
}
