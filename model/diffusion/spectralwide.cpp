#include "model/diffusion/spectralwide.h"

#ifndef __AVX2__

namespace spectralwide
{
const bool COMPILED = false;

void gather(const double*, double*, int, int, bool) {}
void scatter(const double*, double*, int, int, bool, double) {}
void passModes(const SpectralModes&) {}
}  // namespace spectralwide

#else

#include "model/diffusion/spectrallanes.h"
#include "model/diffusion/spectralmodes.h"
#include "model/diffusion/spectralorder.h"

namespace spectralwide
{
const bool COMPILED = true;

void gather(const double* src, double* values, int nx, int ny, bool absorbing)
{
  spectralorder::gather<spectrallanes::FourLanes>(src, values, nx, ny, absorbing);
}

void scatter(const double* values, double* dst, int nx, int ny, bool absorbing, double cutOff)
{
  spectralorder::scatter<spectrallanes::FourLanes>(values, dst, nx, ny, absorbing, cutOff);
}

void passModes(const SpectralModes& m)
{
  spectralmodes::passModes<spectrallanes::FourLanes>(m);
}
}  // namespace spectralwide

#endif
