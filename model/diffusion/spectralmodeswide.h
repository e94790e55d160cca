#ifndef YB_MODEL_DIFFUSION_SPECTRALMODESWIDE_H
#define YB_MODEL_DIFFUSION_SPECTRALMODESWIDE_H

struct SpectralModes;

// The pass over the modes of spectralmodes.h with four y modes at a time in
// the lanes of an AVX2 register, for processors that have them; the same
// bits as two at a time. The file is compiled for AVX2 (on x86-64): nothing
// in it may run unless the processor has AVX2.
namespace spectralmodeswide
{
// Whether this build has the four-lane pass; a constant, so that reading it
// runs none of the file's code.
extern const bool COMPILED;

void passModes(const SpectralModes& m);
}  // namespace spectralmodeswide

#endif
