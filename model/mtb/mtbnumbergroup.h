#ifndef YB_MODEL_MTB_MTBNUMBERGROUP_H
#define YB_MODEL_MTB_MTBNUMBERGROUP_H

#include "model/mtb/mtbgroup.h"

// Bacteria kept as two real-valued counts (active, dead) with one growth
// rate for the whole group. Fractions of a bacterium are normal.
class MtbNumberGroup : public MtbGroup
{
public:
  // Extracellular, both counts and the growth rate 0 (a saved state fills them).
  MtbNumberGroup();
  // count active and no dead bacteria; with randomize the growth rate is one
  // real draw of g_Rand over [min, max) (also for count 0), else rate.
  MtbNumberGroup(int count, bool randomize, double min, double max, double rate, MtbGroupLocation location);

  double getCount(MtbStateDef::State s) const override { return mtb[s]; }
  MtbGroup* clone() const override;

  double getGrowthRate() const { return growthRate; }

protected:
  double mtb[2];      // indexed by the bacterium state
  double growthRate;  // fractional growth of the active count per time step
};

#endif
