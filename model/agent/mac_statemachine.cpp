// One agent step of a macrophage: the checks every living cell makes, then
// the rule of its state (Resting, Infected, Chronically Infected, Active;
// the phenotype states are in mac_phenotype.cpp).

#include "model/agent/mac.h"

#include "model/agentbase/stepcontext.h"
#include "model/core/grid2d.h"
#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <algorithm>
#include <stdexcept>

bool Mac::drugsActive(const StepContext& context)
{
  return context.stepSwitches.drugsActive;
}

void Mac::computeNextState(const StepContext& context)
{
  // Also catches a cell killed earlier in the same step by another agent, whose nextState is
  // already Dead and must not be overwritten by a state rule.
  if (isDead() || isDeadNext())
  {
    nextState = MAC_DEAD;
    return;
  }
  const StepSwitches sw = context.stepSwitches;
  const bool drugs = sw.drugsActive;
  const int t = context.time;
  YbGrid& grid = context.grid;
  Stats& stats = context.stats;

  // Comes before the death tests, so the particles of a cell that dies in this step have still
  // made their step.
  stepHeldParticles(context);

  // Age is tested before TNF, so a cell that meets both conditions dies of age and is not counted
  // as a TNF apoptosis.
  if (t >= deathTime)
  {
    dieOfAge(context, grid, stats, drugs);
    return;
  }
  if (TNFinducedApoptosis(grid, sw.tnfrDynamics, sw.nfkbDynamics))
  {
    stats.incMacApoptosisTNF(state);
    stats.incTotApopKill(apoptosis(context, grid, drugs));
    grid.incKillings(pos, this, context);
    // The infection time is handed over before it is cleared; each way of losing the bacteria or
    // dying does the same, so that no time is lost or added twice.
    stats.incTotalIntMtbTime(intMtbTime);
    intMtbTime = 0;
    return;
  }

  // Both checks precede the down-regulation test, so down-regulated cells make them too.
  checkExposedToMtb(grid);
  checkInactiveTGFBSecretionReduction(grid, t, sw.tgfbrDynamics);

  if (deactivationTime != -1)
  {
    // With a start at step 100 and a limit of 10, steps up to 109 are down-regulated. At step 110
    // the stamp clears and the normal state rule runs in that same step.
    if (t >= deactivationTime + ZereParam::getInstance()->Core_Mac_maxTimeReg)
    {
      deactivationTime = -1;
    }
    else
    {
      stepWhileDeactivated(context, stats, drugs);
      return;
    }
  }
  dispatch(context, grid, stats, sw);
}

// The choice depends on the current state; the handlers write only the next one. A value outside
// the enumeration falls through the switch to the exception.
void Mac::dispatch(const StepContext& context, YbGrid& grid, Stats& stats, const StepSwitches& sw)
{
  const int t = context.time;
  switch (state)
  {
    case MAC_RESTING: handleResting(t, grid, stats, sw); return;
    case MAC_INFECTED: handleInfected(t, grid, stats, sw); return;
    case MAC_CINFECTED: handleChronicallyInfected(t, grid, stats, sw, context); return;
    case MAC_ACTIVE: handleActivated(t, grid, stats, sw); return;
    case MAC_M0: handleM0(t, grid, stats, sw); return;
    case MAC_M1: handleM1(t, grid, stats, sw); return;
    case MAC_M2: handleM2(t, grid, stats, sw); return;
    case MAC_M1M2: handleM1M2(t, grid, stats, sw); return;
    case MAC_DEAD: nextState = MAC_DEAD; return;
  }
  throw std::runtime_error("Invalid Macrophage State");
}

void Mac::dieOfAge(const StepContext& context, YbGrid& grid, Stats& stats, bool drugs)
{
  // The bacteria go back to the cell's own compartment alive, unlike those removed by the killing
  // calls elsewhere.
  intMtb->releaseAll(grid.getExtMtb(pos));
  if (drugs)
  {
    disperseDrugs(grid, true);
    if (!intDelivery.empty())
      disperseDelivery(context);
  }
  stats.incTotalIntMtbTime(intMtbTime);
  intMtbTime = 0;
  // Death by age counts as a killing in the compartment only for an active cell.
  if (state == MAC_ACTIVE)
    grid.incKillings(pos, this, context);
  nextState = MAC_DEAD;
}

void Mac::stepWhileDeactivated(const StepContext& context, Stats& stats, bool drugs)
{
  // Only the bacteria inside go on: they grow, decay and meet the drugs, and
  // their number may still end the infected stages.
  if (state != MAC_INFECTED && state != MAC_CINFECTED)
    return;
  // Growth, decay and drug killing come first, so the thresholds below judge the number left after
  // all three.
  intMtb->intGrow(context.time, nutrients, context.switches.useInterpolationLookup,
                  context.switches.randomizeGrowthRate, stats);
  intMtb->decay();
  stats.incTotDrugKill(intMtb->drugKillingIntraCellular(drugs, abxConcentrationList));
  if (state == MAC_INFECTED)
    checkBecomeChronicallyInfected(stats);
  else
    checkBurst(context);
}

// The switch form of STAT1 ageing, with the last step of the period included. It never starts a
// period; it ends one by clearing both stamp and flag.
void Mac::stat1Persistence(int time)
{
  if (stat1Time != -1 && static_cast<double>(time) <=
                             static_cast<double>(stat1Time) + ZereParam::getInstance()->Core_Mac_stat1ActivationTime)
  {
    stat1 = true;
  }
  else
  {
    stat1Time = -1;
    stat1 = false;
  }
}

// The new lifetime runs from this step and replaces the one from birth. The activation is counted
// under the state the cell leaves, so state must still hold the old value here.
void Mac::activate(int time, Stats& stats)
{
  activationTime = time;
  nextState = MAC_ACTIVE;
  deathTime = time + ZereParam::getInstance()->Core_Mac_maxAgeAct;
  stats.incMacActivation(state);
  incTotalMonocyteStat(stats, MAC_ACTIVE);
}

// Each drug sums the concentration in infected cells in its own simulation grid. The infected
// handlers call this once a step, before the drugs kill.
void Mac::addInfectedDrugSums()
{
  for (AntibioticConcentration* e : abxConcentrationList)
    e->getAbxgrid()->incAvgConcInfInt(e->getConcentration());
}

void Mac::handleResting(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw)
{
  const Params& p = *ZereParam::getInstance();
  // All three signals are brought up to date before the test below, which needs STAT1 and NF-kB
  // together in the same step.
  stat1Persistence(time);
  doNFkB(grid, stats, time, false, sw.tnfrDynamics, sw.nfkbDynamics);
  doSTAT3(grid, time, false, sw.il10rDynamics);
  if (stat1 && NFkB)
  {
    activate(time, stats);
  }
  else
  {
    // One of the two signals alone raises the chance of killing: a product of 0.1 with
    // fKillExtMtbRest 1.5 becomes 0.1 * 2.5 = 0.25. The raised value can pass 1, hence the cap.
    double prob = restingKillFactor() * p.Core_Mac_probKillExtMtbRest;
    if (stat1 || NFkB)
      prob = prob * (p.Core_Mac_fKillExtMtbRest + 1);
    prob = std::min(prob, 1.0);
    checkBacterialKilling(time, grid, prob, stats, sw.useInterpolationLookup, sw.randomizeGrowthRate);
  }
  attemptDeliveryUptake(grid);
}

// Uptake, growth, decay and drug killing change the number of bacteria first; the next state is
// then chosen from what is left. Reordering them would shift the step at which a cell crosses the
// chronic threshold.
void Mac::handleInfected(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw)
{
  const bool drugs = sw.drugsActive;
  const Params& p = *ZereParam::getInstance();
  const double C = p.Core_Mac_nrIntMtbCInf;
  MtbGroup* ext = grid.getExtMtb(pos);
  const double m = intMtb->getCount(MtbStateDef::MTB_ACTIVE);
  if (ext->getCount(MtbStateDef::MTB_ACTIVE) > 0)
  {
    const double u = g_Rand.getReal();
    // Uptake gets less likely as the cell fills. With m = 5, C = 20 and a kill probability of 0.2
    // the bound is 0.75 * 0.8 * 0.5 = 0.3; at m = C it is 0 and nothing is taken up. The random
    // number is drawn only when there are bacteria outside.
    if (u < (1 - m / C) * (1 - p.Core_Mac_probKillExtMtbRest) * 0.5)
      intMtb->uptake(ext, p.Core_Mac_nrExtMtbUptakeRest);
  }
  intMtb->intGrow(time, nutrients, sw.useInterpolationLookup, sw.randomizeGrowthRate, stats);
  addInfectedDrugSums();
  intMtb->decay();
  stats.incTotDrugKill(intMtb->drugKillingIntraCellular(drugs, abxConcentrationList));
  updateEffluxPumps(drugs, time);
  intMtbTime += 1;
  // Counts are real numbers, so a remnant below one bacterium would otherwise keep the cell
  // infected, since the tests below ask only for more than 0.
  if (intMtb->getCount(MtbStateDef::MTB_ACTIVE) < 1.0)
    stats.incTotDrugKill(intMtb->killAll());
  attemptDeliveryUptake(grid);

  // Reaching the threshold skips the signalling of this step, so such a cell cannot be activated
  // any more, and NF-kB is set directly.
  if (intMtb->getCount(MtbStateDef::MTB_ACTIVE) >= C)
  {
    nextState = MAC_CINFECTED;
    NFkB = true;
    incTotalMonocyteStat(stats, MAC_CINFECTED);
  }
  else if (!sw.m1m2Dynamics)
  {
    stat1Persistence(time);
    doNFkB(grid, stats, time, false, sw.tnfrDynamics, sw.nfkbDynamics);
    doSTAT3(grid, time, false, sw.il10rDynamics);
    if (stat1 && NFkB)
      activate(time, stats);
    else
      nextState = intMtb->getCount(MtbStateDef::MTB_ACTIVE) > 0 ? MAC_INFECTED : MAC_RESTING;
  }
  else
  {
    infectedPhenotypeStep(time, grid, stats, sw);
  }

  // Depends on the bacteria and not on the next state, so the infection time is also closed for a
  // cell that was cleared and activated in the same step.
  if (intMtb->getCount(MtbStateDef::MTB_ACTIVE) == 0)
  {
    stats.incTotalIntMtbTime(intMtbTime);
    intMtbTime = 0;
  }
}

void Mac::infectedPhenotypeStep(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw)
{
  const Params& p = *ZereParam::getInstance();
  // The gene levels are still those of the previous step; they are renewed further down, after the
  // signals. At neutral levels both the scaling and the random draw are skipped.
  if (stat1Genes > 1.0 || stat3Genes > 1.0 || nfkbGenes > 1.0)
  {
    computeScalingFactors();
    if (stat1Genes > 1.0 && nfkbGenes > 1.0)
    {
      // Drawn before the number of bacteria is looked at, so the random sequence advances even
      // when nothing is left to kill.
      const double u = g_Rand.getReal();
      // Killed inside without entering any statistic.
      if (p.MacPheno_Mac_probKillIntMtb * m1m2ScalingFactorPro > u && intMtb->getCount(MtbStateDef::MTB_ACTIVE) > 0)
        intMtb->kill(p.Core_Mac_nrExtMtbUptakeRest);
    }
  }
  stat1CounterPersistence(time);
  doNFkB(grid, stats, time, true, sw.tnfrDynamics, sw.nfkbDynamics);
  doSTAT3(grid, time, true, sw.il10rDynamics);
  updateGeneLevels();
  // A cell that still holds bacteria stays Infected whatever its signals say; the phenotype is
  // chosen only once it is cleared.
  if (intMtb->getCount(MtbStateDef::MTB_ACTIVE) > 0)
    nextState = MAC_INFECTED;
  else
    classifyPhenotype();
}

// Below the threshold nothing is changed, so the next state stays as it was. This serves the
// down-regulated step, while handleInfected makes the same transition itself.
bool Mac::checkBecomeChronicallyInfected(Stats& stats)
{
  if (intMtb->getCount(MtbStateDef::MTB_ACTIVE) < ZereParam::getInstance()->Core_Mac_nrIntMtbCInf)
    return false;
  nextState = MAC_CINFECTED;
  NFkB = true;
  incTotalMonocyteStat(stats, MAC_CINFECTED);
  return true;
}

void Mac::handleChronicallyInfected(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw,
                                    const StepContext& context)
{
  doSTAT3(grid, time, false, sw.il10rDynamics);
  attemptDeliveryUptake(grid);
  intMtb->intGrow(time, nutrients, sw.useInterpolationLookup, sw.randomizeGrowthRate, stats);
  addInfectedDrugSums();
  intMtb->decay();
  stats.incTotDrugKill(intMtb->drugKillingIntraCellular(sw.drugsActive, abxConcentrationList));
  intMtbTime += 1;
  // checkBurst sets the next state to Dead itself, so Chronically Infected may be written only
  // when it reports no burst. NF-kB is forced on again each step.
  if (!checkBurst(context))
  {
    nextState = MAC_CINFECTED;
    NFkB = true;
  }
}

// Shared by the normal and the down-regulated step. The bacteria leave before the cell is marked
// dead, and the return value tells the caller whether nextState is already settled.
bool Mac::checkBurst(const StepContext& context)
{
  const bool drugs = drugsActive(context);
  if (intMtb->getCount(MtbStateDef::MTB_ACTIVE) < ZereParam::getInstance()->Core_Mac_nrIntMtbBurstCInf)
    return false;
  YbGrid& grid = context.grid;
  Stats& stats = context.stats;
  intMtb->disperse(grid, pos, 1.0);
  stats.incTotalIntMtbTime(intMtbTime);
  intMtbTime = 0;
  // Held particles stay inside at a burst.
  disperseDrugs(grid, drugs);
  nextState = MAC_DEAD;
  grid.incKillings(pos, this, context);
  stats.incBurstMci();
  return true;
}

void Mac::handleActivated(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw)
{
  const Params& p = *ZereParam::getInstance();
  doSTAT3(grid, time, false, sw.il10rDynamics);
  if (intMtb->getCount(MtbStateDef::MTB_ACTIVE) > 0)
  {
    intMtbTime += 1;
    // The cell's own killing goes first, so the drugs act only on what it leaves; the two losses
    // enter separate statistics.
    stats.incTotActMacKill(intMtb->kill(1.0));
    stats.incTotDrugKill(intMtb->drugKillingIntraCellular(sw.drugsActive, abxConcentrationList));
  }
  MtbGroup* ext = grid.getExtMtb(pos);
  if (ext->getCount(MtbStateDef::MTB_ACTIVE) > 0)
    stats.incTotUptakeKillAct(ext->kill(p.Core_Mac_nrExtMtbUptakeAct));
  attemptDeliveryUptake(grid);

  // One healing draw for the whole step, then one per caseated compartment
  // with bacteria that does not start healing.
  const bool healing = p.Core_Mac_probHealCaseation > g_Rand.getReal();
  const Pos2D& dim = grid.getRange();
  for (int k = 0; k < GridSpec2D::MOORE_COUNT; ++k)
  {
    const Pos2D q = mooreNeighbour(dim, pos, k);
    if (!grid.isCaseated(q))
      continue;
    // When the draw succeeds, every caseated compartment around that is not healing yet starts at
    // once. One with a healing time already set keeps it and goes on to the killing branch.
    if (healing && grid.getHealingTime(q) == 0)
    {
      grid.setHealTime(q, time);
      stats.incNrHealedCaseation();
    }
    else if (grid.getExtMtb(q)->getCount(MtbStateDef::MTB_ACTIVE) > 0)
    {
      if (g_Rand.getReal() < 0.1)
        stats.incTotUptakeKillAct(grid.getExtMtb(q)->kill(p.Core_Mac_nrExtMtbUptakeAct));
    }
  }

  if (intMtb->getCount(MtbStateDef::MTB_ACTIVE) == 0)
  {
    stats.incTotalIntMtbTime(intMtbTime);
    intMtbTime = 0;
  }
  // An active cell never leaves this state by its own rule; only death or down-regulation ends it.
  nextState = MAC_ACTIVE;
}
