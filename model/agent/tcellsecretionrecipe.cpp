/*
 * Replays a planned secretion directly on the TNF and IL-10 layers, with parameters and layers
 * fetched beforehand so that a pass over many cells reads them once.
 */
#include "model/agent/tcellsecretionrecipe.h"

#include "model/agentbase/agent.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

TcellSecretionRecipe::Rates TcellSecretionRecipe::Rates::read()
{
  const Params& p = *ZereParam::getInstance();
  return Rates{p.Core_LinkLogAlpha, p.Core_LinkLogBeta, Agent::il10LinkIsFinite()};
}

TcellSecretionRecipe::Layers TcellSecretionRecipe::Layers::of(YbGrid& grid)
{
  return Layers{MoleculeArrays::of(grid, YbGrid::TNF), MoleculeArrays::of(grid, YbGrid::IL10)};
}

void TcellSecretionRecipe::apply(const Layers& l, double dt, const Rates& r) const
{
  // The TNF factor reads the layer after this addition, so the cell's own IL-10 of this sub-step
  // already counts in it.
  if (il10First)
    l.il10.inc(j, il10 * dt);
  if (secretesTNF)
  {
    const double f = Agent::il10ReleaseFactor(l.il10.x[j], tnf, r.linkIsFinite, r.linkLogAlpha, r.linkLogBeta);
    l.tnf.inc(j, tnf * f * dt);
  }
  if (!il10First)
    l.il10.inc(j, il10 * dt);
}
