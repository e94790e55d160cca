#ifndef YB_MODEL_ENGINE_UPTAKELANES_H
#define YB_MODEL_ENGINE_UPTAKELANES_H

#include "model/agentbase/coarseuptake.h"

#include <cstddef>

// The coarse uptakes of many cells at once (coarseuptake.h), lane by lane
// with the same operations as one cell's: two lanes (SSE2, on any x86-64)
// or eight (AVX-512F) where the processor has them. The eight-lane file is
// compiled for AVX-512F (on x86-64): nothing in it may run unless the
// processor has AVX-512F. Plain pointers only, so that no shared inline
// code is compiled for the wider processor.
namespace uptakelanes
{
// Whether this build has the eight-lane uptakes; a constant, so that
// reading it runs none of the file's code.
extern const bool EIGHT_COMPILED;

// For i < n, a multiple of the lanes: takeTNF[i] = coarseuptake::tnf(t[i],
// nTNFR1[i], nTNFR2[i], dt, r), takeIL10[i] = coarseuptake::il10(il10[i],
// nIL10R[i], dt, r).
void uptakesTwo(std::size_t n, const double* t, const double* il10, const double* nTNFR1, const double* nTNFR2,
                const double* nIL10R, double dt, const coarseuptake::Rates& r, double* takeTNF, double* takeIL10);
void uptakesEight(std::size_t n, const double* t, const double* il10, const double* nTNFR1, const double* nTNFR2,
                  const double* nIL10R, double dt, const coarseuptake::Rates& r, double* takeTNF, double* takeIL10);
}  // namespace uptakelanes

#endif
