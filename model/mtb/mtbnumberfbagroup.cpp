#include "model/mtb/mtbnumberfbagroup.h"

#include "model/params/zereparam.h"

MtbNumberFbaGroup::MtbNumberFbaGroup() : MtbNumberGroup(), reserve(0.0), tagLostMaxReserveCorrection(0.0) {}

MtbNumberFbaGroup::MtbNumberFbaGroup(int count, MtbGroupLocation location)
  : MtbNumberGroup(count, false, 0.0, 0.0, 0.0, location),
    reserve(count * _PARAM(Mtb_Agents_initialReserve)), tagLostMaxReserveCorrection(0.0)
{
}

MtbGroup* MtbNumberFbaGroup::clone() const
{
  return new MtbNumberFbaGroup(*this);
}
