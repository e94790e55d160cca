#include "model/agent/secretionrecipe.h"

#include "model/agent/agent.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

#include <cmath>

SecretionRecipe::Rates SecretionRecipe::Rates::read()
{
  const Params& p = *ZereParam::getInstance();
  return Rates{p.Core_IC50ChemokineIL10, p.Core_LinkLogAlpha, p.Core_LinkLogBeta, Agent::il10LinkIsFinite(),
               p.Molecular_TNF_KD1 * 6.02e23 * 8e-12, p.Core_Mac_halfSatIL10, p.Core_Mac_dIL10Act};
}

namespace
{
// One molecule layer with its two scratch copies, changed as the grid's inc
// writers change them.
void incLayers(YbGrid& grid, YbGrid::GRID_IDX idx, std::size_t j, double d)
{
  YbGrid::Layer& u = grid.moleculeU(idx);
  YbGrid::Layer& v = grid.moleculeV(idx);
  YbGrid::Layer& x = grid.molecule(idx);
  u[j] = u[j] + d;
  v[j] = v[j] + d;
  x[j] = x[j] + d;
}

double saturation(double a, double k)
{
  const double d = a + k;
  return d == 0.0 ? 0.0 : a / d;
}
}  // namespace

void SecretionRecipe::apply(YbGrid& grid, double dt, const Rates& r) const
{
  const YbGrid& g = grid;
  const double T = g.molecule(YbGrid::TNF)[j];
  const double B = boundFactor * T / (T + r.kd1);

  const double c = g.molecule(YbGrid::IL10)[j] * 18600 * 1e6 / 4.816e12;
  const double factor = c > r.ic50ChemokineIL10 ? 0.5 : 1;
  incLayers(grid, YbGrid::CCL2, j, ccl2 * factor * dt);
  incLayers(grid, YbGrid::CCL5, j, ccl5 * factor * dt);
  incLayers(grid, YbGrid::CXCL9, j, cxcl9 * factor * dt);

  const double il10Now = g.molecule(YbGrid::IL10)[j];
  double f = 1;
  if (il10Now != 0 && (tnf != 0 || !Agent::il10FactorIsANumber(il10Now, r.linkIsFinite)))
    f = 1 / (std::exp((std::log10(il10Now) + r.linkLogAlpha) / r.linkLogBeta) + 1);
  incLayers(grid, YbGrid::TNF, j, tnf * f * dt);

  if (il10FromBoundTNF)
  {
    const double rate = r.dIL10Act * saturation(B, r.halfSatIL10);
    incLayers(grid, YbGrid::IL10, j, (rate * 1.0 + rate * 0.0) * dt);
  }
  else
  {
    incLayers(grid, YbGrid::IL10, j, il10 * dt);
  }
  grid.incNSecretions(pos);
}
