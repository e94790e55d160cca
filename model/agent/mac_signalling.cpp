// NF-kB, STAT3 and STAT1 of a macrophage (switch and counter forms), its
// down-regulation by regulatory T cells and the halved TGF-beta secretion
// near IFN-gamma T cells.

#include "model/agent/mac.h"

#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <algorithm>
#include <stdexcept>

namespace
{
// A stimulation that began at step stamp and lasts duration steps is still
// running at step time (compared in reals, as the durations are reals).
bool periodRunning(int stamp, double duration, int time)
{
  // A stamp of -1 means no period. The end is inclusive: stamp 10 with duration 3 still runs at
  // step 13 and has ended at step 14.
  return stamp != -1 && static_cast<double>(stamp) + duration >= static_cast<double>(time);
}

// The counter form without a new stimulation: once the period has run out,
// one queued stimulation starts a new period; with none left the stamp clears.
void spendQueuedStimulation(int& counter, int& stamp, double duration, int time)
{
  // A queued stimulation is not touched while a period runs. With counter 2, stamp 10 and duration
  // 3, step 14 leaves counter 1 and stamp 14, step 18 leaves counter 0 and stamp 18, and step 22
  // clears the stamp.
  if (periodRunning(stamp, duration, time))
    return;
  if (counter > 0)
  {
    --counter;
    stamp = time;
  }
  else
  {
    stamp = -1;
    counter = 0;
  }
}
}  // namespace

// The switch form sets the flag NFkB and the counter form changes nfkbCounter instead, leaving the
// flag as it was; both keep their period start in nfkbTime. Bacteria are looked at only when TNF
// gave no stimulation, so the statistic counts TNF as the cause whenever both would apply.
void Mac::doNFkB(YbGrid& grid, Stats& stats, int time, bool counterForm, bool tnfrDynamics, bool nfkbDynamics)
{
  const Params& p = *ZereParam::getInstance();
  bool stimulated = false;
  if (TNFinducedNFkB(grid, tnfrDynamics, nfkbDynamics))
  {
    stimulated = true;
    stats.incMacNFkBTNF(state);
  }
  else
  {
    stimulated = getExtMtbInMoore(grid) > p.Core_Mac_nrExtMtbNFkB;
  }

  if (!counterForm)
  {
    // Chronically infected and active cells are stamped anew on each call, so the period counts
    // from the last such step and not from the first stimulation.
    if (state == MAC_CINFECTED || state == MAC_ACTIVE || stimulated)
    {
      nfkbTime = time;
      NFkB = true;
    }
    else if (periodRunning(nfkbTime, p.Core_Mac_nfkbActivationTime, time))
    {
      NFkB = true;
    }
    else
    {
      nfkbTime = -1;
      NFkB = false;
    }
    return;
  }

  if (stimulated)
  {
    nfkbTime = time;
    // At the maximum level a further stimulation adds nothing to the queue, but it has still
    // restarted the running period.
    nfkbCounter = std::min(nfkbCounter + 1, p.MacPheno_Mac_nfkbMaxLevel);
  }
  else
  {
    spendQueuedStimulation(nfkbCounter, nfkbTime, p.MacPheno_Mac_nfkbActivationTime, time);
  }
}

void Mac::doSTAT3(YbGrid& grid, int time, bool counterForm, bool il10rDynamics)
{
  const Params& p = *ZereParam::getInstance();
  const bool stimulated = IL10inducedSTAT3(grid, il10rDynamics);

  if (!counterForm)
  {
    // Each new stimulation restarts the period, so the flag lasts the full duration after the
    // latest one.
    if (stimulated)
      stat3Time = time;
    if (stimulated || periodRunning(stat3Time, p.Core_Mac_stat3ActivationTime, time))
    {
      stat3 = true;
    }
    else
    {
      stat3Time = -1;
      stat3 = false;
    }
    return;
  }

  if (stimulated)
  {
    stat3Time = time;
    stat3Counter = std::min(stat3Counter + 1, p.MacPheno_Mac_stat3MaxLevel);
  }
  else
  {
    spendQueuedStimulation(stat3Counter, stat3Time, p.MacPheno_Mac_stat3ActivationTime, time);
  }
}

// No stimulation is sensed here. This only ages a period that stat1Time already holds, by the flag
// or by the queue.
void Mac::doSTAT1(YbGrid&, int time, bool counterForm)
{
  const Params& p = *ZereParam::getInstance();
  if (!counterForm)
  {
    if (periodRunning(stat1Time, p.Core_Mac_stat1ActivationTime, time))
    {
      stat1 = true;
    }
    else
    {
      stat1Time = -1;
      stat1 = false;
    }
    return;
  }
  spendQueuedStimulation(stat1Counter, stat1Time, p.MacPheno_Mac_stat1ActivationTime, time);
}

// Works on nextState, so it must run after the state rule has chosen one and before that choice
// takes effect. Some cells only lose their signals; only those marked deactivated enter a
// down-regulated period.
void Mac::deactivate(int time, Stats& stats)
{
  if (deactivationTime != -1 || state == MAC_DEAD || nextState == MAC_DEAD)
    return;
  if (!(state >= MAC_RESTING && state <= MAC_DEAD))
    throw std::runtime_error("Invalid Macrophage State - Deactivation");
  if (!(nextState >= MAC_RESTING && nextState <= MAC_DEAD))
    throw std::runtime_error("Invalid Macrophage Next State - Deactivation");
  if (state == MAC_CINFECTED)
    return;

  const Params& p = *ZereParam::getInstance();
  // An infected cell about to become chronically infected keeps the NF-kB that this transition
  // switched on.
  const bool fullReset = !(state == MAC_INFECTED && nextState == MAC_CINFECTED);
  bool deactivated = false;
  // An infected cell headed for Active is held at Infected, which cancels the activation without
  // starting a period. One that has lost its infection and heads elsewhere does start one.
  if (state == MAC_INFECTED)
  {
    if (nextState == MAC_INFECTED || nextState == MAC_ACTIVE)
      nextState = MAC_INFECTED;
    else if (nextState != MAC_CINFECTED)
      deactivated = true;
  }
  else if (nextState != MAC_INFECTED)
  {
    deactivated = true;
    if (state == MAC_RESTING || state == MAC_ACTIVE)
      nextState = intMtb->getCount(MtbStateDef::MTB_ACTIVE) > 0.0 ? MAC_INFECTED : MAC_RESTING;
    else
      nextState = MAC_M0;
  }

  stat1 = false;
  stat1Counter = 0;
  stat3Counter = 0;
  stat1Time = -1;
  stat3Time = -1;
  // 1.0 is the neutral gene level: infectedPhenotypeStep acts only on levels above it.
  stat1Genes = stat3Genes = nfkbGenes = 1.0;
  if (fullReset)
  {
    NFkB = false;
    nfkbCounter = 0;
    nfkbTime = -1;
  }
  if (deactivated)
  {
    deactivationTime = time;
    // Lifetime counts from birth again, replacing the one that activate() counted from activation.
    // For an old cell this may already be past, and the next age check then ends it.
    deathTime = birthTime + p.Core_Mac_maxAge;
  }
  stats.incMacDeactivation(state);
}

// Plain assignment without checks among the values; the caller has to pass flags, counters and
// stamps that fit together, with -1 for a period that is not running.
void Mac::setDeactivationVariables(bool stat1_, bool NFkB_, int stat1Counter_, int stat3Counter_, int nfkbCounter_,
                                   int stat1Time_, int stat3Time_, int nfkbTime_, int deactivationTime_)
{
  stat1 = stat1_;
  NFkB = NFkB_;
  stat1Counter = stat1Counter_;
  stat3Counter = stat3Counter_;
  nfkbCounter = nfkbCounter_;
  stat1Time = stat1Time_;
  stat3Time = stat3Time_;
  nfkbTime = nfkbTime_;
  deactivationTime = deactivationTime_;
}
