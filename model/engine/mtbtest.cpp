/*
 * Tests the sum of extracellular and intracellular bacteria; significance picks the outcome, and
 * comparing the two counts its certainty. A tie, say 40 and 40, gives the certain status either
 * way.
 */
#include "model/engine/mtbtest.h"

#include "model/stats/stats.h"

void MtbTest::evaluate(int index, Stats& stats, double dof)
{
  const bool significant = _alpha > oneSidedLess(dof);
  const double ext = stats.getTotExtMtb();
  const double in = stats.getTotIntMtb();
  if (significant)
    stats.setStatus(index, ext >= in ? YB_DISSEMINATION : YB_DISSEMINATION_UNCERTAIN);
  else
    stats.setStatus(index, in >= ext ? YB_CONTAINMENT : YB_CONTAINMENT_UNCERTAIN);
}

void MtbTest::update(int time, int index, Stats& stats)
{
  TTest::update(time, index, stats, stats.getTotExtMtb() + stats.getTotIntMtb());
}
