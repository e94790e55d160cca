// M1/M2 phenotypes of a macrophage: gene levels driven by the stimulation
// counters, the pro- and anti-inflammatory scaling factors, the
// classification into M0, M1, M2 and M1M2, and the step of those states.

#include "model/agent/mac.h"

#include "model/engine/stats.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Uses up the STAT1 counter one unit at a time, each unit lasting the activation time; a stat1Time
// of -1 means that none is running. With a duration of 10 and a counter of 2 at time 5, the first
// unit runs through 15, the second starts at 16 and runs through 26, and step 27 resets to idle,
// provided that nothing adds to the counter meanwhile.
void Mac::stat1CounterPersistence(int time)
{
  const double duration = ZereParam::getInstance()->MacPheno_Mac_stat1ActivationTime;
  if (stat1Time != -1 && static_cast<double>(time) <= static_cast<double>(stat1Time) + duration)
    return;
  if (stat1Counter >= 1)
  {
    stat1Time = time;
    stat1Counter -= 1;
  }
  else
  {
    stat1Time = -1;
    stat1Counter = 0;
  }
}

// One step of gain (counter times beta) minus loss (level times degradation): a level of 2 with
// counter 3, beta 0.5 and degradation 0.1 becomes 3.3. The floor returns exactly 1.0, which is
// what lets classifyPhenotype and secreteInfected compare levels with 1.0 by equality.
void Mac::updateGeneLevels()
{
  const Params& p = *ZereParam::getInstance();
  stat1Genes = std::max(1.0, stat1Genes + static_cast<double>(stat1Counter) * p.MacPheno_Mac_stat1Beta -
                                 stat1Genes * p.MacPheno_Mac_stat1GeneDeg);
  stat3Genes = std::max(1.0, stat3Genes + static_cast<double>(stat3Counter) * p.MacPheno_Mac_stat3Beta -
                                 stat3Genes * p.MacPheno_Mac_stat3GeneDeg);
  nfkbGenes = std::max(1.0, nfkbGenes + static_cast<double>(nfkbCounter) * p.MacPheno_Mac_nfkbBeta -
                                nfkbGenes * p.MacPheno_Mac_nfkbGeneDeg);
}

void Mac::computeScalingFactors()
{
  const Params& p = *ZereParam::getInstance();
  // The level at which gain and loss balance when the counter stands at its maximum: 10 * 0.5 /
  // 0.05 gives 100. The degradation rates are divisors here and must not be 0.
  const double s1max = p.MacPheno_Mac_stat1MaxLevel * p.MacPheno_Mac_stat1Beta / p.MacPheno_Mac_stat1GeneDeg;
  const double s3max = p.MacPheno_Mac_stat3MaxLevel * p.MacPheno_Mac_stat3Beta / p.MacPheno_Mac_stat3GeneDeg;
  const double nmax = p.MacPheno_Mac_nfkbMaxLevel * p.MacPheno_Mac_nfkbBeta / p.MacPheno_Mac_nfkbGeneDeg;
  const double r = (stat1Genes + nfkbGenes) / (2 * stat3Genes);
  const double L = std::log10(r);
  // The ratio with the pro-inflammatory levels at 1 and the anti-inflammatory
  // one at its maximum, and the other way round.
  const double a = std::log10(2.0 / (2 * s3max));
  const double b = std::log10(0.5 * (s1max + nmax));
  // Places L on a line from a (factor 0) to b (factor 1); the anti factor is the same line
  // reversed, so the two add up to 1 apart from rounding. With all three maxima at 100, a is -2
  // and b is 2, and a cell with every level at 1 has L = 0 and both factors at 0.5.
  m1m2ScalingFactorPro = L / (b - a) - a / (b - a);
  m1m2ScalingFactorAnti = L / (a - b) - b / (a - b);
}

void Mac::classifyPhenotype()
{
  // An infection or death already decided in this step must not be overwritten by a phenotype, and
  // a deactivated cell is not reclassified.
  if (nextState == MAC_DEAD || nextState == MAC_INFECTED || deactivationTime != -1)
    return;
  const double s1 = stat1Genes;
  const double s3 = stat3Genes;
  const double n = nfkbGenes;
  if (s1 == 1.0 && s3 == 1.0 && n == 1.0)
  {
    // A synthesis rate whose drive is back at baseline is cleared: kmRNA when STAT1 and NF-kB are
    // both at 1.0, kISynth when STAT3 is. M1M2 keeps both.
    nextState = MAC_M0;
    kmRNA = 0;
    kISynth = 0;
  }
  else if (s3 == 1.0 && (s1 > 1.0 || n > 1.0))
  {
    nextState = MAC_M1;
    kISynth = 0;
  }
  else if (s1 == 1.0 && n == 1.0 && s3 > 1.0)
  {
    nextState = MAC_M2;
    kmRNA = 0;
  }
  else if (s3 > 1.0 && (s1 > 1.0 || n > 1.0))
  {
    nextState = MAC_M1M2;
  }
  else
  {
    // Reached only when a level is below 1.0 or not a number, which the floor in updateGeneLevels
    // rules out for the levels it sets.
    throw std::runtime_error("Determine Next Mac State - Invalid Macrophage Next State");
  }
}

// Reads the stored scaling factors, so computeScalingFactors has to run first. While the condition
// holds, each call sets the death time afresh: with a maximum age of 1000, step 100 gives 1100 and
// step 101 gives 1101.
void Mac::applyLifespanRule(int time)
{
  const Params& p = *ZereParam::getInstance();
  const double T = p.MacPheno_Mac_thresholdAgeTransition;
  if (m1m2ScalingFactorPro > T || m1m2ScalingFactorAnti < 1 - T)
    deathTime = time + p.Core_Mac_maxAgeAct;
}

// The order matters: the gene levels are stepped from the counters as they stand after signalling,
// and the classification reads the new levels. The scaling factors are not recomputed here.
void Mac::phenotypeSignalling(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw)
{
  if (sw.m1m2Dynamics)
    stat1CounterPersistence(time);
  else
    stat1Persistence(time);
  doNFkB(grid, stats, time, sw.m1m2Dynamics, sw.tnfrDynamics, sw.nfkbDynamics);
  doSTAT3(grid, time, sw.m1m2Dynamics, sw.il10rDynamics);
  updateGeneLevels();
  classifyPhenotype();
}

void Mac::handleM0(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw)
{
  // Runs before the signalling so that bacteria taken up here make the next state infected, which
  // classifyPhenotype then leaves alone. If they were killed instead, the classification still
  // decides the next state.
  checkBacterialKilling(time, grid, ZereParam::getInstance()->MacPheno_Mac_probKillExtMtbM0, stats,
                        sw.useInterpolationLookup, sw.randomizeGrowthRate);
  phenotypeSignalling(time, grid, stats, sw);
}

void Mac::handlePolarised(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw)
{
  // The lifespan rule and the killing probability below both read these factors, so they are
  // brought up to date first, from the gene levels as they were before this step's signalling.
  computeScalingFactors();
  applyLifespanRule(time);
  if (stat1Genes > 1.0 && nfkbGenes > 1.0)
    checkBacterialKilling(time, grid, m1m2ScalingFactorPro * ZereParam::getInstance()->MacPheno_Mac_probKillExtMtb,
                          stats, sw.useInterpolationLookup, sw.randomizeGrowthRate);
  phenotypeSignalling(time, grid, stats, sw);
}

void Mac::handleM1(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw)
{
  handlePolarised(time, grid, stats, sw);
}

void Mac::handleM2(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw)
{
  handlePolarised(time, grid, stats, sw);
}

void Mac::handleM1M2(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw)
{
  handlePolarised(time, grid, stats, sw);
}
