#ifndef YB_MODEL_AGENTBASE_TGFBRDYNAMICSMETHOD_H
#define YB_MODEL_AGENTBASE_TGFBRDYNAMICSMETHOD_H

// How TGF-beta receptor dynamics are modelled in a run.
enum TgfbrDynamicsMethod : unsigned
{
  TGFB_NONE = 0,
  TGFB_COARSE = 1,
  TGFB_ODE = 2
};

#endif
