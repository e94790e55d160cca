// What a macrophage puts into its compartment and which synthesis rates it
// hands to its intracellular equations, by state and regime: fixed rates
// without NF-kB dynamics, transcription rates of the NF-kB equations with them.

#include "model/agent/mac.h"

#include "model/agent/secretionrecipe.h"

#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

#include <cmath>
#include <stdexcept>

namespace
{
// a / (a + k), 0 where both are 0 (a cell with nothing bound and a
// half-saturation of 0 gets nothing rather than 0/0).
double saturation(double a, double k)
{
  const double d = a + k;
  return d == 0.0 ? 0.0 : a / d;
}
}  // namespace

// Runs one secretion step: held particles, then TGF-beta, then the state's own secretion in one of
// two regimes. The helpers report whether the step counts as a secretion of this compartment.
void Mac::secrete(YbGrid& grid, const StepSwitches& step, double dt)
{
  const Params& p = *ZereParam::getInstance();

  // Held particles release their drug whatever the cell does.
  releaseParticleDrugs(dt);

  if (deactivationTime != -1)
  {
    // Every rate is 0, yet the calls are still made, because they also receive the depletion
    // settings and the cell's stored synthesis rates. TGF-beta and the secretion count are
    // skipped.
    secTNF(grid, dt, 0.0, pos, step.tnfrDynamics, step.tnfDepletion, 0.0, 0.0, 0.0, kmRNA, kSynth, step.tgfbrDynamics,
           false, 0.0, 0.0);
    secNFkB(0.0, 0.0, 0.0, c1rChem, c1rTNF, c1rrChemTNF, false, 0.0, 0.0);
    secIL10(grid, dt, 0.0, pos, step.il10rDynamics, step.il10Depletion, 0.0, 0.0, kISynth, false, 0.0, 0.0);
    return;
  }

  secreteTGFB(grid, step, dt);

  // From the TNF there is before this call adds any.
  const double T = grid.getTNF(pos);
  // Estimated bound receptors from simple binding equilibrium. KD1 in mol/L times Avogadro's
  // number times the compartment volume in litres gives molecules: 1e-12 becomes about 4.8, and at
  // that much TNF the occupied fraction is one half. Among the fixed and NF-kB regimes only the
  // active state uses the value.
  const double B = p.Core_estBoundFactorTNF * surfTNFR1 * T / (T + p.Molecular_TNF_KD1 * 6.02e23 * 8e-12);
  const SecretionSwitches sw{dt,
                             step.tnfrDynamics,
                             step.tnfDepletion,
                             step.il10rDynamics,
                             step.il10Depletion,
                             step.tgfbrDynamics,
                             step.m1m2Dynamics,
                             B};
  const bool counted = step.nfkbDynamics ? secreteNFkBDriven(grid, sw) : secreteFixedRates(grid, sw);
  if (counted)
    grid.incNSecretions(pos);
}

// Predicts whether secrete would have nothing to add for this cell, and so has to follow its
// branches. Held particles rule that out first, since they release drug in every state.
bool Mac::secretesNothingMore(bool nfkbDynamics, TgfbrDynamicsMethod tgfbrDynamics) const
{
  const Params& p = *ZereParam::getInstance();
  // A fraction that is not finite makes the depleted nothing a NaN.
  if (!intDelivery.empty() || !std::isfinite(p.Core_depletionFractionTNF) ||
      !std::isfinite(p.Core_depletionFractionIL10))
    return false;
  // Tested before TGF-beta because secrete leaves a deactivated cell before it reaches
  // secreteTGFB.
  if (deactivationTime != -1)
    return true;
  if (tgfbrDynamics != TGFB_NONE)
    return false;
  // These states mirror the cases that return false in secreteNFkBDriven and secreteFixedRates; a
  // new silent state there has to be added here as well.
  if (nfkbDynamics)
    return state == MAC_DEAD;
  return (state == MAC_RESTING && !NFkB) || state == MAC_M0 || state == MAC_DEAD;
}

// Writes the constant rates of secreteFixedRates into a recipe, or returns false with the recipe
// untouched when the cell's secretion is not that simple. It does not check for NF-kB dynamics, so
// the caller must ask only in the fixed-rate regime.
bool Mac::planSecretion(const YbGrid& grid, bool m1m2Dynamics, SecretionRecipe& r) const
{
  if (!intDelivery.empty() || deactivationTime != -1)
    return false;
  const Params& p = *ZereParam::getInstance();
  // The levels secreteFixedRates gives each state.
  double level = 1.0;
  double il10Level = 0.0;
  double il10Rate = 0.0;
  switch (state)
  {
    // A resting cell without NF-kB gets no recipe; with it, the level of 0.5 halves the chemokine
    // and TNF rates and IL-10 stays at 0.
    case MAC_RESTING:
      if (!NFkB)
        return false;
      level = 0.5;
      break;
    case MAC_INFECTED:
      // Infected cells are the only ones here whose rates depend on M1/M2 dynamics, through the
      // gene classes of secreteInfected, which a fixed level cannot express.
      if (m1m2Dynamics)
        return false;
      level = NFkB ? 1.0 : 0.5;
      il10Level = 1.0;
      il10Rate = p.Core_Mac_dIL10Inf;
      break;
    case MAC_CINFECTED:
      il10Level = 1.5;
      il10Rate = p.Core_Mac_dIL10Inf;
      break;
    case MAC_ACTIVE: break;
    default: return false;
  }
  const double extra = 0.0;
  r.pos = pos;
  r.j = grid.paddedIndex(pos);
  r.ccl2 = p.Core_Mac_dCCL2 * level + extra * p.Core_Mac_dCCL2;
  r.ccl5 = p.Core_Mac_dCCL5 * level + extra * p.Core_Mac_dCCL5;
  r.cxcl9 = p.Core_Mac_dCXCL9 * level + extra * p.Core_Mac_dCXCL9;
  r.tnf = p.Core_Mac_dTNF * level + p.Core_Mac_dTNF * extra;
  r.il10 = il10Rate * il10Level + il10Rate * extra;
  // An active cell's IL-10 depends on bound TNF, which is not known at this point. Its il10 stays
  // 0 and the flag marks it, while boundFactor carries the part of the estimate in secrete that
  // does not depend on TNF.
  r.il10FromBoundTNF = state == MAC_ACTIVE;
  r.boundFactor = p.Core_estBoundFactorTNF * surfTNFR1;
  return true;
}

void Mac::secreteChemokinesAndTNF(YbGrid& grid, const SecretionSwitches& sw, double f, bool useScale, double s,
                                  double b)
{
  const Params& p = *ZereParam::getInstance();
  secChemokines(grid, sw.dt, f, pos, p.Core_Mac_dCCL2, p.Core_Mac_dCCL5, p.Core_Mac_dCXCL9, useScale, s, b);
  secTNF(grid, sw.dt, f, pos, sw.tnfrDynamics, sw.tnfDepletion, p.Molecular_TNF_Mac_kSynthMac,
         p.Molecular_TNF_Mac_kRNAMac, p.Core_Mac_dTNF, kmRNA, kSynth, sw.tgfbrDynamics, useScale, s, b);
}

void Mac::secreteIL10Infected(YbGrid& grid, const SecretionSwitches& sw, double f, bool useScale, double s, double b)
{
  const Params& p = *ZereParam::getInstance();
  secIL10(grid, sw.dt, f, pos, sw.il10rDynamics, sw.il10Depletion, p.Molecular_IL10_Mac_IkSynthMacInf,
          p.Core_Mac_dIL10Inf, kISynth, useScale, s, b);
}

// The rate is a parameter because an active cell passes one scaled by its bound TNF, while M2 and
// M1M2 cells pass the plain one with their anti-inflammatory factor.
void Mac::secreteIL10Activated(YbGrid& grid, const SecretionSwitches& sw, double rate, bool useScale, double s)
{
  const Params& p = *ZereParam::getInstance();
  secIL10(grid, sw.dt, 1.0, pos, sw.il10rDynamics, sw.il10Depletion, p.Molecular_IL10_Mac_IkSynthMacAct, rate, kISynth,
          useScale, s, 0.0);
}

// Switches the synthesis off without skipping the call, so the IL-10 depletion setting and kISynth
// are still handed over.
void Mac::secreteIL10Off(YbGrid& grid, const SecretionSwitches& sw)
{
  secIL10(grid, sw.dt, 0.0, pos, sw.il10rDynamics, sw.il10Depletion, 0.0, 0.0, kISynth, false, 0.0, 0.0);
}

void Mac::secreteIL10ActiveState(YbGrid& grid, const SecretionSwitches& sw)
{
  const Params& p = *ZereParam::getInstance();
  // The flat rate is scaled by the estimated bound receptors, the synthesis rate below by the
  // cell's own surfBoundTNFR1. With 100 bound and a half-saturation of 300, the factor is 0.25.
  secreteIL10Activated(grid, sw, p.Core_Mac_dIL10Act * saturation(sw.boundTNFR1, p.Core_Mac_halfSatIL10), false, 0.0);
  kISynth *= saturation(surfBoundTNFR1, p.Molecular_IL10_Mac_halfSatIL10mRNA);
}

// Returns whether secrete should count a secretion. A resting cell without NF-kB makes its calls
// with zero rates and is not counted; M0 and dead cells make no call at all.
bool Mac::secreteFixedRates(YbGrid& grid, const SecretionSwitches& sw)
{
  const bool m1m2 = sw.m1m2Dynamics;
  switch (state)
  {
    case MAC_RESTING:
      if (!NFkB)
      {
        secTNF(grid, sw.dt, 0.0, pos, sw.tnfrDynamics, sw.tnfDepletion, 0.0, 0.0, 0.0, kmRNA, kSynth, sw.tgfbrDynamics,
               false, 0.0, 0.0);
        secreteIL10Off(grid, sw);
        return false;
      }
      secreteChemokinesAndTNF(grid, sw, 0.5, false, 0.0, 0.0);
      secreteIL10Off(grid, sw);
      return true;
    case MAC_INFECTED: secreteInfected(grid, sw); return true;
    case MAC_CINFECTED:
      secreteChemokinesAndTNF(grid, sw, 1.0, false, 0.0, 0.0);
      secreteIL10Infected(grid, sw, 1.5, false, 0.0, 0.0);
      return true;
    case MAC_ACTIVE:
      secreteChemokinesAndTNF(grid, sw, 1.0, false, 0.0, 0.0);
      secreteIL10ActiveState(grid, sw);
      return true;
    case MAC_M0:
    case MAC_DEAD: return false;
    // M1 cells give chemokines and TNF scaled by the pro factor, M2 cells IL-10 scaled by the anti
    // factor, and M1M2 cells both. Without M1/M2 dynamics the scaling is switched off.
    case MAC_M1: secreteChemokinesAndTNF(grid, sw, 1.0, m1m2, m1m2ScalingFactorPro, 0.0); return true;
    case MAC_M2:
      secreteIL10Activated(grid, sw, ZereParam::getInstance()->Core_Mac_dIL10Act, m1m2, m1m2ScalingFactorAnti);
      return true;
    case MAC_M1M2:
      secreteChemokinesAndTNF(grid, sw, 1.0, m1m2, m1m2ScalingFactorPro, 0.0);
      secreteIL10Activated(grid, sw, ZereParam::getInstance()->Core_Mac_dIL10Act, m1m2, m1m2ScalingFactorAnti);
      return true;
  }
  throw std::runtime_error("Secretion Function - Invalid Macrophage State");
}

// With M1/M2 dynamics the gene levels replace the NFkB flag, which is read only in the first
// branch.
void Mac::secreteInfected(YbGrid& grid, const SecretionSwitches& sw)
{
  if (!sw.m1m2Dynamics)
  {
    secreteChemokinesAndTNF(grid, sw, NFkB ? 1.0 : 0.5, false, 0.0, 0.0);
    secreteIL10Infected(grid, sw, 1.0, false, 0.0, 0.0);
    return;
  }
  // Gene classes, from the levels compared exactly with the baseline 1.0.
  const bool classB = stat1Genes == 1.0 && stat3Genes == 1.0 && nfkbGenes == 1.0;
  // A has only pro-inflammatory genes raised, C only STAT3, B none; a cell in none of the three
  // has both raised. With STAT1 at 2 and the others at 1, the cell is class A: its chemokines and
  // TNF follow the pro factor and its IL-10 keeps the flat rate. A cell with both raised has both
  // scaled.
  const bool classA = stat3Genes == 1.0 && (stat1Genes > 1.0 || nfkbGenes > 1.0);
  const bool classC = stat1Genes == 1.0 && nfkbGenes == 1.0 && stat3Genes > 1.0;
  if (classB || classC)
    secreteChemokinesAndTNF(grid, sw, 0.5, false, 0.0, 0.0);
  else
    secreteChemokinesAndTNF(grid, sw, 1.0, true, m1m2ScalingFactorPro, 0.5);
  if (classB || classA)
    secreteIL10Infected(grid, sw, 1.0, false, 0.0, 0.0);
  else
    secreteIL10Infected(grid, sw, 1.0, true, m1m2ScalingFactorAnti, 1.0);
}

// Chemokines and TNF are not secreted directly here: secNFkB is handed transcription rates
// together with the cell's c1r members. Only IL-10 goes through the same helpers as in the fixed
// regime.
bool Mac::secreteNFkBDriven(YbGrid& grid, const SecretionSwitches& sw)
{
  const Params& p = *ZereParam::getInstance();
  const double c1r = p.NFkB_c1r;
  switch (state)
  {
    // Unlike in the fixed regime, resting and M0 cells count as secreting, with both first rates
    // reduced by epsilon2 and the third at 0.
    case MAC_RESTING:
    case MAC_M0:
      secNFkB(p.NFkB_epsilon2 * c1r, p.NFkB_epsilon2 * c1r, 0.0, c1rChem, c1rTNF, c1rrChemTNF, false, 0.0, 0.0);
      secreteIL10Off(grid, sw);
      return true;
    case MAC_INFECTED:
      // The third rate sets the states apart: epsilon1 times c1r for infected, M1 and M1M2 cells,
      // the full c1r for chronically infected and active ones.
      secNFkB(c1r, c1r, p.NFkB_epsilon1 * c1r, c1rChem, c1rTNF, c1rrChemTNF, false, 0.0, 0.0);
      secreteIL10Infected(grid, sw, 1.0, false, 0.0, 0.0);
      return true;
    case MAC_CINFECTED:
      secNFkB(c1r, c1r, c1r, c1rChem, c1rTNF, c1rrChemTNF, false, 0.0, 0.0);
      secreteIL10Infected(grid, sw, 1.5, false, 0.0, 0.0);
      return true;
    case MAC_ACTIVE:
      secNFkB(c1r, c1r, c1r, c1rChem, c1rTNF, c1rrChemTNF, false, 0.0, 0.0);
      secreteIL10ActiveState(grid, sw);
      return true;
    case MAC_M1:
      secNFkB(c1r, c1r, p.NFkB_epsilon1 * c1r, c1rChem, c1rTNF, c1rrChemTNF, sw.m1m2Dynamics, m1m2ScalingFactorPro,
              0.0);
      return true;
    case MAC_M2:
      secreteIL10Activated(grid, sw, p.Core_Mac_dIL10Act, sw.m1m2Dynamics, m1m2ScalingFactorAnti);
      return true;
    case MAC_M1M2:
      secNFkB(c1r, c1r, p.NFkB_epsilon1 * c1r, c1rChem, c1rTNF, c1rrChemTNF, sw.m1m2Dynamics, m1m2ScalingFactorPro,
              0.0);
      secreteIL10Activated(grid, sw, p.Core_Mac_dIL10Act, sw.m1m2Dynamics, m1m2ScalingFactorAnti);
      return true;
    case MAC_DEAD: return false;
  }
  throw std::runtime_error("NFkB Secretion Function - Invalid Macrophage State");
}
