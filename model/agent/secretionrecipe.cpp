/*
 * Adds one macrophage's precomputed secretion to the grid, reading only the TNF and IL-10 now in
 * its compartment. Rates::read and Layers::of are meant to run once before a pass over many
 * recipes. Recipes for one compartment depend on each other, since each reads what the earlier
 * ones added.
 */
#include "model/agent/secretionrecipe.h"

#include "model/agentbase/agent.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

SecretionRecipe::Rates SecretionRecipe::Rates::read()
{
  const Params& p = *ZereParam::getInstance();
  // Filled by position, so the order must match the declaration. A KD1 of 1e-12 gives 4.816
  // molecules.
  return Rates{p.Core_IC50ChemokineIL10,
               p.Core_LinkLogAlpha,
               p.Core_LinkLogBeta,
               Agent::il10LinkIsFinite(),
               p.Molecular_TNF_KD1 * 6.02e23 * 8e-12,
               p.Core_Mac_halfSatIL10,
               p.Core_Mac_dIL10Act};
}

SecretionRecipe::Layers SecretionRecipe::Layers::of(YbGrid& grid)
{
  return Layers{MoleculeArrays::of(grid, YbGrid::CCL2), MoleculeArrays::of(grid, YbGrid::CCL5),
                MoleculeArrays::of(grid, YbGrid::CXCL9), MoleculeArrays::of(grid, YbGrid::TNF),
                MoleculeArrays::of(grid, YbGrid::IL10)};
}

namespace
{
double saturation(double a, double k)
{
  const double d = a + k;
  // Zero over zero counts as no saturation instead of giving NaN.
  return d == 0.0 ? 0.0 : a / d;
}
}  // namespace

void SecretionRecipe::apply(const Layers& l, YbGrid& grid, double dt, const Rates& r) const
{
  // The TNF-bound estimate is read before the call's own TNF.
  const double T = l.tnf.x[j];

  // An IL-10 amount of 1000 gives about 3.86. Only a value strictly above the limit halves the
  // chemokines.
  const double c = l.il10.x[j] * 18600 * 1e6 / 4.816e12;
  const double factor = c > r.ic50ChemokineIL10 ? 0.5 : 1;
  l.ccl2.inc(j, ccl2 * factor * dt);
  l.ccl5.inc(j, ccl5 * factor * dt);
  l.cxcl9.inc(j, cxcl9 * factor * dt);

  const double f = Agent::il10ReleaseFactor(l.il10.x[j], tnf, r.linkIsFinite, r.linkLogAlpha, r.linkLogBeta);
  l.tnf.inc(j, tnf * f * dt);

  if (il10FromBoundTNF)
  {
    const double B = boundFactor * T / (T + r.kd1);
    const double rate = r.dIL10Act * saturation(B, r.halfSatIL10);
    l.il10.inc(j, (rate * 1.0 + rate * 0.0) * dt);
  }
  else
  {
    l.il10.inc(j, il10 * dt);
  }
  grid.incNSecretions(pos);
}
