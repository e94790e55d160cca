// The legacy edition has no TGF-beta and binds no drug to the epithelium.
#include "model/diffusion/ybdiffusion.h"

void YbDiffusion::carryTGFBInactive(YbGrid&, YbGrid&) {}

void YbDiffusion::decayTGFBInactive(const YbGrid&, YbGrid&) {}

void YbDiffusion::decayEpitheliumBound(const AntibioticGrid&, AntibioticGrid&, std::size_t, double, double, double) {}

void YbDiffusion::carryEpitheliumBound(const AntibioticGrid&, AntibioticGrid&) {}
