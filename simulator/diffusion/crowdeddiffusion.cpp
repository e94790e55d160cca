// The simulator diffuses every field at its own diffusivity, however
// crowded the compartment.
#include "model/diffusion/crowdeddiffusion.h"

void CrowdedDiffusion::setGrid(const YbGrid&) {}

double CrowdedDiffusion::floor(double, double Dmin, const char*)
{
  return Dmin;
}

double CrowdedDiffusion::floor(double, double Dmin, const char*, const std::string&, const char*)
{
  return Dmin;
}

bool CrowdedDiffusion::stencil(const double*, double*, double, double, double, double)
{
  return false;
}

bool CrowdedDiffusion::sweeps(const double*, const double*, double*, double*, double, double, double,
                              CellDensityKernels::RowsDone, void*)
{
  return false;
}
