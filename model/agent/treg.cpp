/*
 * Moves a regulatory T cell, decides whether it dies and lets it suppress its neighbours.
 * computeNextState settles death first, then counts macrophage contacts and ends in
 * checkDeactivation, which walks the Moore block through forEachEligible and calls deactivate on
 * each agent whose draw succeeds. That call acts on the neighbour within this cell's own step, not
 * at the later state update. The suppression chance used there comes from parameters alone; a
 * second overload derives it from receptor binding instead.
 */
#include "model/agent/treg.h"

#include "model/agent/tcellrelease.h"
#include "model/agentbase/stepcontext.h"
#include "model/core/rand.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

const char* const Treg::_tregStrings[Treg::STATE_COUNT] = {"Active", "Dead"};

namespace
{
const char* const printWords[Treg::STATE_COUNT] = {"active", "dead"};

const Tcell::StateCounters& counters()
{
  static const Tcell::StateCounters c = {&Stats::incNrOfTregs, &Stats::incNrOfTregsCognate,
                                         &Stats::incNrOfTregsCognateStimulated, &Stats::incNrOfTregsNonCognate,
                                         &Stats::incNrOfTregsNonCognateStimulated};
  return c;
}

bool isTcellType(AgentType t)
{
  return t == AgentType::Tgam || t == AgentType::Tcyt || t == AgentType::Treg;
}
}  // namespace

Treg::Treg(int birth, Pos2D pos_, State state_) : Tcell(birth, pos_, 0.0, true), state(state_), nextState(state_) {}

Treg::Treg() : Tcell(), state(TREG_DEAD), nextState(TREG_DEAD) {}

void Treg::move(YbGrid& grid, int)
{
  moveTcell(grid, false, true, false);
}

void Treg::addToSim(const StepContext& context)
{
  context.newTregs.push_back(this);
}

void Treg::updateStatistics(Stats& stats) const
{
  countIn(stats, state, counters());
}

void Treg::print() const
{
  printAs("Treg", state, printWords, STATE_COUNT);
}

std::ostream& operator<<(std::ostream& os, const Treg::State& s)
{
  return writeStateName(os, s, Treg::_tregStrings, Treg::STATE_COUNT);
}

void Treg::computeNextState(const StepContext& context)
{
  if (isDead() || isDeadNext())
  {
    nextState = TREG_DEAD;
    return;
  }
  const Step step(context);
  if (diesThisStep(step))
  {
    nextState = TREG_DEAD;
    return;
  }
  // Contacts are counted, but a regulatory cell does not tire.
  checkMacInteraction(step.grid, step.stats);
  if (state != TREG_ACTIVE)
    throw std::runtime_error("Unknown Treg state");
  // A survivor's nextState is not written: it was not Dead above, and Active is the only other
  // value.
  checkDeactivation(step.time, step.grid, step.stats, step.il10rDynamics);
}

// ---- Down-regulation of the neighbours -------------------------------------------------

bool Treg::eligible(Agent* a)
{
  if (!a || a->isDead() || a->isDeadNext())
    return false;
  const AgentType t = a->getAgentType();
  if (t == AgentType::Mac)
    return true;
  // The cast relies on isTcellType being tested first, so the operands must keep this order. A
  // non-cognate T cell is not visited and takes no draw.
  return isTcellType(t) && static_cast<Tcell*>(a)->getCognate();
}

template <class Visit>
void Treg::forEachEligible(YbGrid& grid, Visit visit)
{
  const int slots = static_cast<int>(grid.getMaxAgents());
  // Compartment by compartment, then slot by slot: this order assigns the draws to agents, so
  // changing it changes which neighbour is suppressed for a given seed.
  for (int k = 0; k < GridSpec2D::MOORE_COUNT; ++k)
  {
    const Pos2D q = mooreNeighbour(grid.getRange(), pos, k);
    for (int s = 0; s < slots; ++s)
    {
      Agent* a = grid.getAgent(q, s);
      if (eligible(a))
        visit(a);
    }
  }
}

void Treg::checkDeactivation(int time, YbGrid& grid, Stats& stats, bool il10rDynamics)
{
  const Params& par = *ZereParam::getInstance();
  const double rate = il10rDynamics ? par.Molecular_IL10_Tcell_IkSynthTcell : par.Core_Tcell_Treg_dIL10;
  // A zero IL-10 rate leaves the full probability; otherwise it is divided by the factor. With a
  // probability of 0.1 and a factor of 4 the chance is 0.025.
  const double p = rate == 0.0 ? par.Core_Tcell_Treg_probTregDeactivate
                               : par.Core_Tcell_Treg_probTregDeactivate / par.Core_Tcell_Treg_factorDeactIL10;
  forEachEligible(grid,
                  [&](Agent* a)
                  {
    if (p >= g_Rand.getReal())
      a->deactivate(time, stats);
  });
}

void Treg::checkDeactivation(int time, YbGrid& grid, Stats& stats, bool tnfrDynamics, bool il10rDynamics)
{
  const Params& par = *ZereParam::getInstance();
  forEachEligible(grid,
                  [&](Agent* a)
                  {
    const double u = g_Rand.getReal();
    double boundTNFR1 = surfBoundTNFR1;
    if (!tnfrDynamics)
    {
      const double c = grid.getTNF(pos);
      // Without receptor dynamics the bound receptors are estimated at equilibrium. The product
      // 6.02e23 * KD1 * 8e-12 turns KD1 into molecules per compartment; c equal to it gives half
      // the receptors, times the estimation factor.
      boundTNFR1 = surfTNFR1 * c / (c + 6.02e23 * par.Molecular_TNF_KD1 * 8e-12) * par.Core_estBoundFactorTNF;
    }
    double boundIL10R = surfBoundIL10R;
    if (!il10rDynamics)
    {
      const double c = grid.getIl10(pos);
      boundIL10R = surfIL10R * c / (c + 6.02e23 * par.Molecular_IL10_IkD * 8e-12) * par.Core_estBoundFactorIL10;
    }
    if (calcDeactivationProbability(u, surfIL10R, boundIL10R, surfTNFR1, boundTNFR1))
      a->deactivate(time, stats);
  });
}

bool Treg::calcDeactivationProbability(double u, double surfIL10R_, double boundIL10R, double surfTNFR1_,
                                       double boundTNFR1)
{
  const Params& par = *ZereParam::getInstance();
  const double cap = par.Core_Tcell_Treg_probTregDeactivate;
  double p;
  // With nothing bound the formula below would be 0 / 0, so the intercept stands alone under the
  // cap.
  if (boundTNFR1 == 0.0 && boundIL10R == 0.0)
  {
    p = std::min(par.Core_Tcell_Treg_deactivateIntercept, cap);
  }
  else
  {
    const double x = (surfIL10R_ + boundIL10R) * par.Molecular_IL10_IkOn /
                     ((surfTNFR1_ + boundTNFR1) * par.Molecular_TNF_kOn1) * boundTNFR1;
    // The fraction x / (boundIL10R + x) is 0 with no bound TNF receptor and 1 with no bound IL-10
    // receptor, so p runs from the intercept to slope plus intercept, cut at the cap. With slope
    // 0.4, intercept 0.1 and a fraction of 0.5, p is 0.3.
    p = std::min(x / (boundIL10R + x) * par.Core_Tcell_Treg_deactivateSlope + par.Core_Tcell_Treg_deactivateIntercept,
                 cap);
  }
  return p >= u;
}

void Treg::handleResting(int time, YbGrid& grid, Stats& stats, bool, bool il10rDynamics)
{
  checkDeactivation(time, grid, stats, il10rDynamics);
}

// ---- Secretion --------------------------------------------------------------------

SecretionPlan Treg::planSecretion(const YbGrid& grid, bool fixedRates, TgfbrDynamicsMethod,
                                  TcellSecretionRecipe& r) const
{
  if (!runsOwnSources() || !fixedRates)
    return SecretionPlan::CALL;
  const Params& par = *ZereParam::getInstance();
  // Level 1.0 and the IL-10 rate are the ones secrete passes to secreteIL10; keep the two in step.
  return recipeOf(grid, r, true, false, 0.0, 0.0, par.Core_Tcell_Treg_dIL10, 1.0);
}

void Treg::secrete(YbGrid& grid, const StepSwitches& sw, double dt)
{
  secreteIL10(grid, sw, dt, 1.0, _PARAM(Core_Tcell_Treg_dIL10));
  secreteTGFB(grid, sw, dt);
}
