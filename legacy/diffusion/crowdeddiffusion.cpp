// The legacy edition's drugs, immunomodulators and oxygen diffuse slower
// where cells crowd, by the current grid's densities.
#include "model/diffusion/crowdeddiffusion.h"

#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

void CrowdedDiffusion::setGrid(const YbGrid& current)
{
  _densityKernels.setDensities(current.getNCellsLayer().data(), current.getRange(), _PARAM(_lowerDiffGran));
}

double CrowdedDiffusion::floor(double D, double Dmin, const char* path)
{
  return _minDiffusivityWarnings.floor(D, Dmin, path);
}

double CrowdedDiffusion::floor(double D, double Dmin, const char* prefix, const std::string& name, const char* suffix)
{
  return _minDiffusivityWarnings.floor(D, Dmin, prefix, name, suffix);
}

bool CrowdedDiffusion::stencil(const double* src, double* dst, double k, double cutOff, double Dmin, double D)
{
  _densityKernels.diffuse(src, dst, k, cutOff, Dmin, D);
  return true;
}

bool CrowdedDiffusion::sweeps(const double* u, const double* v, double* nu, double* nv, double cutOff, double Dmin,
                              double D, CellDensityKernels::RowsDone done, void* context)
{
  if (_densityKernels.uniform())
    return false;
  _densityKernels.diffuse_u_nofluxbc(u, nu, cutOff, Dmin, D);
  _densityKernels.diffuse_v_nofluxbc(v, nv, cutOff, Dmin, D, done, context);
  return true;
}
