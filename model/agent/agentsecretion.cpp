// Secretion, binding, uptake and degradation: how a cell changes the
// molecules of its compartment and the rates its receptor equations use.
// Every change to a molecule layer goes through the grid's inc/set writers,
// so the two scratch copies move with the layer.

#include "model/agentbase/agent.h"

#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>

namespace
{
// Molecules per compartment at 1 M: Avogadro's number times 8e-12 L, in this
// order of multiplication.
inline double perCompartment(double molar)
{
  return molar * 6.02e23 * 8e-12;
}
}  // namespace

bool Agent::il10LinkIsFinite()
{
  const Params& par = *ZereParam::getInstance();
  return std::isfinite(par.Core_LinkLogAlpha) && std::isfinite(par.Core_LinkLogBeta) && par.Core_LinkLogBeta != 0;
}

void Agent::secTNF(YbGrid& grid, double dt, double level, Pos2D p, bool tnfrDynamics, bool tnfDepletion,
                   double kSynthBase, double kRNABase, double rate, double& kmRNAOut, double& kSynthOut,
                   TgfbrDynamicsMethod tgfbrDynamics, bool nfkbDriven, double nfkbLevel, double extra)
{
  const Params& par = *ZereParam::getInstance();
  const bool depletionActive = tnfDepletion && par.Core_depletionFractionTNF > 0;

  double s;
  if (nfkbDriven)
  {
    s = std::max(0.0, nfkbLevel);
  }
  else
  {
    s = tgfbLimitedLevel(level, tgfbrDynamics);
  }

  const bool suppressed = tnfDepletion && !depletionActive;
  if (suppressed)
  {
    kSynthOut = 0;
    kmRNAOut = 0;
  }
  else
  {
    // Not scaled by the depletion fraction.
    kSynthOut = kSynthBase * s + kSynthBase * extra;
    kmRNAOut = kRNABase * s + kRNABase * extra;
  }

  // With receptor dynamics the cell releases TNF through its equations only.
  if (tnfrDynamics || suppressed)
    return;

  const double released = rate * s + rate * extra;
  const double il10 = grid.getIl10(p);
  const double f = il10ReleaseFactor(il10, released, il10LinkIsFinite(), par.Core_LinkLogAlpha, par.Core_LinkLogBeta);

  double amount = released * f * dt;
  if (depletionActive)
    amount *= par.Core_depletionFractionTNF;
  grid.incTNF(p, amount);
}

void Agent::secIL10(YbGrid& grid, double dt, double level, Pos2D p, bool il10rDynamics, bool il10Depletion,
                    double kISynthBase, double rate, double& kISynthOut, bool nfkbDriven, double nfkbLevel,
                    double extra)
{
  const Params& par = *ZereParam::getInstance();
  const double s = nfkbDriven ? std::max(0.0, nfkbLevel) : level;
  const bool depletionActive = il10Depletion && par.Core_depletionFractionIL10 > 0;

  const double amount = (rate * s + rate * extra) * dt;
  if (!il10rDynamics && !il10Depletion)
    grid.incIl10(p, amount);
  else if (depletionActive)
    grid.incIl10(p, amount * par.Core_depletionFractionIL10);

  if (il10Depletion && !depletionActive)
  {
    kISynthOut = 0;
  }
  else
  {
    kISynthOut = kISynthBase * s + kISynthBase * extra;
    if (depletionActive)
      kISynthOut *= par.Core_depletionFractionIL10;
  }
}

void Agent::secChemokines(YbGrid& grid, double dt, double level, Pos2D p, double rateCCL2, double rateCCL5,
                          double rateCXCL9, bool nfkbDriven, double nfkbLevel, double extra)
{
  const Params& par = *ZereParam::getInstance();
  const double s = nfkbDriven ? std::max(0.0, nfkbLevel) : level;

  // IL-10 of the compartment in ng/mL halves the secretion above the IC50.
  const double c = grid.getIl10(p) * 18600 * 1e6 / 4.816e12;
  const double factor = c > par.Core_IC50ChemokineIL10 ? 0.5 : 1;

  grid.incCCL2(p, (rateCCL2 * s + extra * rateCCL2) * factor * dt);
  grid.incCCL5(p, (rateCCL5 * s + extra * rateCCL5) * factor * dt);
  grid.incCXCL9(p, (rateCXCL9 * s + extra * rateCXCL9) * factor * dt);
}

void Agent::secNFkB(double chemBase, double tnfBase, double chemTNFBase, double& c1rChemOut, double& c1rTNFOut,
                    double& c1rrChemTNFOut, bool nfkbDriven, double nfkbLevel, double extra)
{
  const double f = nfkbDriven ? std::max(0.0, nfkbLevel) : 1.0;
  c1rChemOut = chemBase * f + chemBase * extra;
  c1rTNFOut = tnfBase * f + tnfBase * extra;
  c1rrChemTNFOut = f * chemTNFBase + chemTNFBase * extra;
}

Agent::UptakeRates Agent::uptakeRates()
{
  const Params& par = *ZereParam::getInstance();
  return UptakeRates{perCompartment(par.Molecular_TNF_KD1),
                     perCompartment(par.Molecular_TNF_KD2),
                     perCompartment(par.Molecular_IL10_IkD),
                     par.Core_estBoundFactorTNF,
                     par.Core_estBoundFactorIL10,
                     par.Core_estConsRateTNF,
                     par.Core_estConsRateIL10};
}

void Agent::solveDegradation(YbGrid& grid, double dt, bool tnfrDynamics, bool il10rDynamics, double nTNFR1,
                             double nTNFR2, double nIL10R)
{
  const UptakeRates r = uptakeRates();
  // The estimate may exceed what the compartment holds; a layer must not be
  // driven below 0, so the uptake is capped at the amount present.
  if (!tnfrDynamics)
  {
    const double t = grid.getTNF(pos);
    if (t > 0)
      grid.incTNF(pos, -tnfUptake(t, nTNFR1, nTNFR2, dt, r));
  }
  if (!il10rDynamics)
  {
    const double il10 = grid.getIl10(pos);
    if (il10 > 0)
      grid.incIl10(pos, -il10Uptake(il10, nIL10R, dt, r));
  }
}

void Agent::consumeO2(YbGrid& grid, double dt)
{
  const Params& par = *ZereParam::getInstance();
  const double o = grid.getO2(pos);
  const double k = par.Fba_O2_kmaO2 / 1000 * 8e-12 / 1e-15;
  const double v = par.Fba_O2_VmaO2 / 1e-15;
  const double next = std::max(0.0, o - o / (k + o) * v * dt);
  // The set rule moves both scratch copies by next - o.
  grid.setO2(pos, next);
}
