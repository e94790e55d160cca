/*
 * Works the uptakes out two cells at a time: 16 bytes hold two doubles, so an odd n would run past
 * the arrays' counted elements.
 */
#include "model/engine/uptakelanes.h"

#include "model/engine/uptakelanesbody.h"

namespace uptakelanes
{
void uptakesTwo(std::size_t n, const double* t, const double* il10, const double* nTNFR1, const double* nTNFR2,
                const double* nIL10R, double dt, const coarseuptake::Rates& r, double* takeTNF, double* takeIL10)
{
  typedef double Pair __attribute__((vector_size(16)));
  uptakesIn<Pair>(n, t, il10, nTNFR1, nTNFR2, nIL10R, dt, r, takeTNF, takeIL10);
}
}  // namespace uptakelanes
