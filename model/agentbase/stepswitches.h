#ifndef YB_MODEL_AGENTBASE_STEPSWITCHES_H
#define YB_MODEL_AGENTBASE_STEPSWITCHES_H

#include "model/agentbase/odeblocks.h"
#include "model/agentbase/tgfbrdynamicsmethod.h"
#include "model/core/edition.h"

// What the phases of one agent step and the agents in them test: the run's
// switches they read and what the step's clock decides (depletions, drugs,
// delivery, modulators). Built once per step, after the clock moved
// (YbSimulation::stepSwitches), and handed on by const reference.
struct StepSwitches
{
  // The run's switches.
  bool tnfrDynamics = false;
  bool nfkbDynamics = false;
  bool il10rDynamics = false;
  bool m1m2Dynamics = false;
  bool useInterpolationLookup = false;
  bool randomizeGrowthRate = false;
  // Of this step.
  bool tnfDepletion = false;
  bool il10Depletion = false;
  bool drugsActive = false;
  bool deliveryActive = false;
  bool fft = false;
  // Any of the three receptor models (TNF, IL-10, NF-kB).
  bool receptorModels = false;
  // Immunomodulators dosed (from Mod.dosageStartTime).
  bool modulators = false;
  // Etanercept and infliximab in the intracellular systems (immunomodulation
  // with a dosage above 0).
  bool etanercept = false;
  bool infliximab = false;
  // The run's TGF-beta dynamics and this step's TGF-beta depletion. The
  // legacy edition has no TGF-beta: what tests them is settled when it is
  // compiled.
#if YB_LEGACY
  static constexpr TgfbrDynamicsMethod tgfbrDynamics = TGFB_NONE;
  static constexpr bool tgfbDepletion = false;
#else
  TgfbrDynamicsMethod tgfbrDynamics = TGFB_NONE;
  bool tgfbDepletion = false;
#endif

  OdeBlocks odeBlocks() const
  {
    return OdeBlocks{tnfrDynamics, il10rDynamics, nfkbDynamics, etanercept, infliximab};
  }
};

#endif
