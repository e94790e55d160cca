/*
 * Holds the eight-lane uptakes when compiled for AVX-512F, and otherwise an empty function, so
 * that callers link either way.
 */
#include "model/engine/uptakelanes.h"

#ifndef __AVX512F__

namespace uptakelanes
{
const bool EIGHT_COMPILED = false;

// Writes neither output array; read EIGHT_COMPILED before calling.
void uptakesEight(std::size_t, const double*, const double*, const double*, const double*, const double*, double,
                  const coarseuptake::Rates&, double*, double*)
{
}
}  // namespace uptakelanes

#else

#include "model/engine/uptakelanesbody.h"

namespace uptakelanes
{
const bool EIGHT_COMPILED = true;

void uptakesEight(std::size_t n, const double* t, const double* il10, const double* nTNFR1, const double* nTNFR2,
                  const double* nIL10R, double dt, const coarseuptake::Rates& r, double* takeTNF, double* takeIL10)
{
  // 64 bytes hold eight doubles, so n = 64 takes eight passes.
  typedef double Eight __attribute__((vector_size(64)));
  uptakesIn<Eight>(n, t, il10, nTNFR1, nTNFR2, nIL10R, dt, r, takeTNF, takeIL10);
}
}  // namespace uptakelanes

#endif
