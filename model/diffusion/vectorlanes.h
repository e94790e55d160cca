#ifndef YB_MODEL_DIFFUSION_VECTORLANES_H
#define YB_MODEL_DIFFUSION_VECTORLANES_H

// How many doubles the diffusion kernels take at once: two (SSE2, on any
// x86-64), or four where the kernels have a four-lane build (compiled for
// AVX2 without fused multiply-adds) and the processor has AVX2. Every width
// gives the same bits; the choice is made at run time.
namespace vectorlanes
{
// 4 when compiledWide and the processor has AVX2, otherwise 2.
int widest(bool compiledWide);

// Throws "<operation>, N lanes are not available on this processor" unless
// lanes is 2, or 4 with widest 4.
void check(int lanes, int widest, const char* operation);
}  // namespace vectorlanes

#endif
