#ifndef YB_MODEL_STATS_HISTOGRAMBINS_H
#define YB_MODEL_STATS_HISTOGRAMBINS_H

// The sizes both editions' statistics records give their histograms.
namespace histogrambins
{
// Core.Mac.nrIntMtbBurstCInf, which sizes intMtbFreq (one entry per whole
// number of bacteria a macrophage holds, 0 to the burst count). Below -1 it
// writes "*** ERROR: invalid Core.Mac.nrIntMtbBurstCInf of <n>, it should be
// >= -1." to stderr and throws std::runtime_error.
int checkedBurstCount();

// A histogram's number of bins: a negative count gives none.
unsigned binCount(int samples);
}  // namespace histogrambins

#endif
