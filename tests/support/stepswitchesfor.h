#ifndef YB_TESTS_SUPPORT_STEPSWITCHESFOR_H
#define YB_TESTS_SUPPORT_STEPSWITCHESFOR_H

#include "model/agentbase/stepswitches.h"

#if !YB_LEGACY
// A step's switches with everything off but the TGF-beta method and its
// depletion: what most secretion tests vary.
inline StepSwitches tgfbSwitches(TgfbrDynamicsMethod method, bool depletion = false)
{
  StepSwitches sw;
  sw.tgfbrDynamics = method;
  sw.tgfbDepletion = depletion;
  return sw;
}
#endif

// A step's switches with the receptor models and drugs of blocks, nothing
// depleted: what the molecular-step tests vary.
inline StepSwitches withBlocks(const OdeBlocks& blocks)
{
  StepSwitches sw;
  sw.tnfrDynamics = blocks.tnfr;
  sw.il10rDynamics = blocks.il10r;
  sw.nfkbDynamics = blocks.nfkb;
  sw.etanercept = blocks.etanercept;
  sw.infliximab = blocks.infliximab;
  return sw;
}

#endif
