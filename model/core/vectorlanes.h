#ifndef YB_MODEL_CORE_VECTORLANES_H
#define YB_MODEL_CORE_VECTORLANES_H

// How many doubles the vector kernels (diffusion, uptake) take at once: two
// (SSE2, on any x86-64), four where a kernel has a four-lane build (compiled
// for AVX2 without fused multiply-adds) and the processor has AVX2, or eight
// where it has an eight-lane build (AVX-512F) and the processor has
// AVX-512F. Every width gives the same bits; the choice is made at run time.
namespace vectorlanes
{
// 8 when compiledEight and the processor has AVX-512F, else 4 when
// compiledFour and the processor has AVX2, otherwise 2.
int widest(bool compiledFour, bool compiledEight = false);

// Throws "<operation>, N lanes are not available on this processor" unless
// lanes is 2, or 4 or 8 where the kernel has that build (the flags as for
// widest) and the processor runs it.
void check(int lanes, bool compiledFour, bool compiledEight, const char* operation);
}  // namespace vectorlanes

#endif
