/*
 * Decides, for each secretion sub-step, whether a T cell releases anything, and passes its levels
 * and rates on to the cytokine calls. The kind calls the gate first and releases only when that
 * returns true.
 */
#ifndef YB_MODEL_AGENT_TCELLRELEASE_H
#define YB_MODEL_AGENT_TCELLRELEASE_H

// The T-cell kinds' shared release calls (Tcell::effectorSecretes,
// secreteIL10, secreteTNF), inline for the secretion's sub-steps; included
// by the kinds' own files only.

#include "model/agent/tcell.h"
#include "model/params/zereparam.h"

inline bool Tcell::effectorSecretes(YbGrid& grid, const StepSwitches& sw, double dt, bool downRegulated)
{
  // A non-cognate cell leaves before the uptake, which is why planSecretion can answer NOTHING for
  // it.
  if (!cognate)
    return false;
  // Uptake comes before the deactivation test, so a down-regulated cognate cell still binds
  // TGF-beta.
  takeUpTGFB(grid, sw, dt);
  if (deactivationTime != -1 || downRegulated)
  {
    secreteNothing(grid, sw, dt);
    return false;
  }
  return true;
}

inline void Tcell::secreteIL10(YbGrid& grid, const StepSwitches& sw, double dt, double level, double rate)
{
  secIL10(grid, dt, level, pos, sw.il10rDynamics, sw.il10Depletion, _PARAM(Molecular_IL10_Tcell_IkSynthTcell), rate,
          kISynth, false, 0.0, 0.0);
}

inline void Tcell::secreteTNF(YbGrid& grid, const StepSwitches& sw, double dt, double level, double rate)
{
  const Params& par = *ZereParam::getInstance();
  secTNF(grid, dt, level, pos, sw.tnfrDynamics, sw.tnfDepletion, par.Molecular_TNF_Tcell_kSynthTcell,
         par.Molecular_TNF_Tcell_kRNATcell, rate, kmRNA, kSynth, TGFB_NONE, false, 0.0, 0.0);
}

#endif
