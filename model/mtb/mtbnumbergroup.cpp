#include "model/mtb/mtbnumbergroup.h"

#include "model/core/rand.h"

MtbNumberGroup::MtbNumberGroup() : MtbGroup(MTB_NUMBERS, MTB_EXTRACELLULAR), mtb{0.0, 0.0}, growthRate(0.0) {}

MtbNumberGroup::MtbNumberGroup(int count, bool randomize, double min, double max, double rate,
                               MtbGroupLocation location)
  : MtbGroup(MTB_NUMBERS, location), mtb{static_cast<double>(count), 0.0},
    growthRate(randomize ? g_Rand.getReal(min, max) : rate)
{
}

MtbGroup* MtbNumberGroup::clone() const
{
  return new MtbNumberGroup(*this);
}
