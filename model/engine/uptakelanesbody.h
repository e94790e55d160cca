#ifndef YB_MODEL_ENGINE_UPTAKELANESBODY_H
#define YB_MODEL_ENGINE_UPTAKELANESBODY_H

#include "model/agentbase/coarseuptake.h"

#include <cstddef>
#include <cstring>

// uptakelanes.h's loop, written once for a vector type V of doubles.
// Internal linkage: the file is compiled into code for the baseline
// processor and into code for a wider one, and no function of the one may
// stand in for the other's.
namespace uptakelanes
{
namespace
{
template <class V>
void uptakesIn(std::size_t n, const double* t, const double* il10, const double* nTNFR1, const double* nTNFR2,
               const double* nIL10R, double dt, const coarseuptake::Rates& r, double* takeTNF, double* takeIL10)
{
  constexpr std::size_t LANES = sizeof(V) / sizeof(double);
  for (std::size_t i = 0; i < n; i += LANES)
  {
    V tv, cv, n1, n2, nr;
    std::memcpy(&tv, t + i, sizeof tv);
    std::memcpy(&cv, il10 + i, sizeof cv);
    std::memcpy(&n1, nTNFR1 + i, sizeof n1);
    std::memcpy(&n2, nTNFR2 + i, sizeof n2);
    std::memcpy(&nr, nIL10R + i, sizeof nr);
    const V ut = coarseuptake::tnf(tv, n1, n2, dt, r);
    const V uc = coarseuptake::il10(cv, nr, dt, r);
    std::memcpy(takeTNF + i, &ut, sizeof ut);
    std::memcpy(takeIL10 + i, &uc, sizeof uc);
  }
}
}  // namespace
}  // namespace uptakelanes

#endif
