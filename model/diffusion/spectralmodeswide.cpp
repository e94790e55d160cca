/*
 * Instantiates the mode pass with four lanes under AVX2, else defines an empty one; COMPILED tells
 * which.
 */
#include "model/diffusion/spectralmodeswide.h"

#ifndef __AVX2__

namespace spectralmodeswide
{
const bool COMPILED = false;

// Leaves the spectrum unscaled, so a caller must check COMPILED first.
void passModes(const SpectralModes&) {}
}  // namespace spectralmodeswide

#else

#include "model/diffusion/spectralmodes.h"

namespace spectralmodeswide
{
const bool COMPILED = true;

void passModes(const SpectralModes& m)
{
  spectralmodes::passModes<spectralmodes::FourLanes>(m);
}
}  // namespace spectralmodeswide

#endif
