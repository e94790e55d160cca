/*
 * Turns parameter and sample counts into usable histogram sizes.
 */
#include "model/stats/histogrambins.h"

#include "model/params/zereparam.h"

#include <iostream>
#include <stdexcept>
#include <string>

namespace histogrambins
{
int checkedBurstCount()
{
  const int burst = _PARAM(Core_Mac_nrIntMtbBurstCInf);
  // -1 passes because the histogram has burst + 1 entries, here none; -2 would ask for a negative
  // length.
  if (burst < -1)
  {
    std::cerr << "*** ERROR: invalid Core.Mac.nrIntMtbBurstCInf of " << burst << ", it should be >= -1." << std::endl;
    throw std::runtime_error("Stats: Core.Mac.nrIntMtbBurstCInf of " + std::to_string(burst) + " is below -1");
  }
  return burst;
}

unsigned binCount(int samples)
{
  // Cast directly, -1 would become the largest unsigned value.
  return samples < 0 ? 0u : static_cast<unsigned>(samples);
}
}  // namespace histogrambins
