#ifndef YB_MODEL_MTB_MTBNUMBERFBAGROUP_H
#define YB_MODEL_MTB_MTBNUMBERFBAGROUP_H

#include "model/mtb/mtbnumbergroup.h"

// Bacteria kept as counts whose growth comes from the metabolic lookup table;
// adds a reserve store shared by all active bacteria of the group.
class MtbNumberFbaGroup : public MtbNumberGroup
{
public:
  // Empty group, no reserve (a saved state fills it).
  MtbNumberFbaGroup();
  // count active bacteria, no random draw, growth rate 0; reserve
  // count x Mtb.Agents.initialReserve.
  MtbNumberFbaGroup(int count, MtbGroupLocation location);

  MtbGroup* clone() const override;

  double getReserve() const { return reserve; }

protected:
  double reserve;                      // never below 0
  double tagLostMaxReserveCorrection;  // TAG not taken up for a full reserve; never below 0
};

#endif
