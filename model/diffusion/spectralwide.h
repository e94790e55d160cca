#ifndef YB_MODEL_DIFFUSION_SPECTRALWIDE_H
#define YB_MODEL_DIFFUSION_SPECTRALWIDE_H

struct SpectralModes;

// SpectralTransform's own passes four values at a time, in the lanes of an
// AVX2 register, for processors that have them: the same bits as two at a
// time. The file is compiled for AVX2 (on x86-64): nothing in it may run
// unless the processor has AVX2.
namespace spectralwide
{
// Whether this build has the four-lane passes; a constant, so that reading
// it runs none of the file's code.
extern const bool COMPILED;

// spectralorder.h's gather and scatter.
void gather(const double* src, double* values, int nx, int ny, bool absorbing);
void scatter(const double* values, double* dst, int nx, int ny, bool absorbing, double cutOff);
// spectralmodes.h's pass over the modes, four y modes at a time.
void passModes(const SpectralModes& m);
}  // namespace spectralwide

#endif
