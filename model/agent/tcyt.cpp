/*
 * Runs a cytotoxic T cell through its step. The shared prologue settles death, division and
 * exhaustion first; only then does an active or down-regulated cell follow its own rule, which
 * works on the next state that updateState later makes current. Secretion exists in two forms, as
 * direct calls and as a recipe, and both must keep the same order, levels and rates.
 */
#include "model/agent/tcyt.h"

#include "model/agent/mac.h"
#include "model/agent/tcellrelease.h"
#include "model/agentbase/stepcontext.h"
#include "model/core/rand.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <ostream>
#include <stdexcept>

// The state's value is the index, so the order must follow the State enum; the exhausted entry
// comes and goes with its enumerator.
const char* const Tcyt::_tcytStrings[Tcyt::STATE_COUNT] = {"Active", "Down Regulated",
                                                           YB_ROW_IN(SIM, "Exhausted", ) "Dead"};

namespace
{
const char* const printWords[Tcyt::STATE_COUNT] = {"active", "down-regulated", YB_ROW_IN(SIM, "exhausted", ) "dead"};

const Tcell::StateCounters& counters()
{
  static const Tcell::StateCounters c = {&Stats::incNrOfTcyts, &Stats::incNrOfTcytsCognate,
                                         &Stats::incNrOfTcytsCognateStimulated, &Stats::incNrOfTcytsNonCognate,
                                         &Stats::incNrOfTcytsNonCognateStimulated};
  return c;
}
}  // namespace

Tcyt::Tcyt(int birth, Pos2D pos_, State state_, bool cognate_, bool setFromCognate)
  : Tcell(birth, pos_, _PARAM(Molecular_TNF_Tcell_kSynthTcell) / 10, cognate_),
    state(state_),
    nextState(state_),
    TNFProducer(cognate_)
{
  // The draw replaces the cognate flag set above: with a probability of 0.3, a draw of 0.2 makes a
  // producer and 0.5 does not.
  if (!setFromCognate)
    TNFProducer = _PARAM(Core_Tcell_Tcyt_probTNFProducer) > g_Rand.getReal();
}

Tcyt::Tcyt() : Tcell(), state(TCYT_DEAD), nextState(TCYT_DEAD), TNFProducer(false) {}

void Tcyt::move(YbGrid& grid, int)
{
  // The flags stand for CCL2, CCL5 and CXCL9: the cell follows the last two.
  moveTcell(grid, false, true, true);
}

void Tcyt::addToSim(const StepContext& context)
{
  context.newTcyts.push_back(this);
}

void Tcyt::updateStatistics(Stats& stats) const
{
  countIn(stats, state, counters());
}

void Tcyt::deactivate(int time, Stats& stats)
{
  // Since the state changes at once, a second call in the same step stops here and neither counts
  // again nor restarts the deactivation time.
  if (!cognate || state != TCYT_ACTIVE)
    return;
  stats.incTcytDeactivation(TCYT_ACTIVE);
  downRegulate(state, nextState, TCYT_DOWN_REGULATED, time);
}

void Tcyt::print() const
{
  printAs("Tcyt", state, printWords, STATE_COUNT);
}

std::ostream& operator<<(std::ostream& os, const Tcyt::State& s)
{
  return writeStateName(os, s, Tcyt::_tcytStrings, Tcyt::STATE_COUNT);
}

// ---- Next state -------------------------------------------------------------------

const Tcell::EffectorKind<Tcyt::State> Tcyt::EFFECTOR_KIND = {
    TCYT_DOWN_REGULATED, TCYT_DEAD, &Stats::incTNFProducingTcyt, &Tcyt::isExhausted, &Tcyt::tire};

void Tcyt::computeNextState(const StepContext& context)
{
  const Step step(context);
  // A deactivated producer is not counted as producing TNF. On false the prologue has already
  // settled the next state.
  if (!effectorRuleRuns(context, step, state, nextState, EFFECTOR_KIND, TNFProducer && deactivationTime == -1))
    return;
  switch (state)
  {
    case TCYT_ACTIVE: handleActive(context, step.time, step.grid, step.stats, step.drugsActive); break;
    case TCYT_DOWN_REGULATED: handleDownRegulated(step.time, step.grid, step.stats); break;
    // Dead and exhausted cells never get here, because the prologue returns false for them; only a
    // value outside the enum does.
    default: throw std::runtime_error("Unknown Tcyt state");
  }
}

void Tcyt::handleActive(const StepContext& context, int time, YbGrid& grid, Stats& stats, bool drugsActive)
{
  if (_PARAM(Core_Tcell_Tcyt_probKillMac) > g_Rand.getReal())
    ctlKilling(context, grid, stats, drugsActive);
  // A kill that caseated the macrophage's compartment leaves the cell dead
  // for good: bound TGF-beta must not bring it back as down-regulated.
  if (isDeadNext())
    return;
  tgfbDownRegulation(context, time);
}

void Tcyt::handleDownRegulated(int time, YbGrid&, Stats&)
{
  // When the time is up, downRegulationEnds also clears deactivationTime, which lets secrete
  // release again.
  nextState = downRegulationEnds(time, _PARAM(Core_Tcell_Tcyt_maxTimeReg)) ? TCYT_ACTIVE : TCYT_DOWN_REGULATED;
}

void Tcyt::ctlKilling(const StepContext& context, YbGrid& grid, Stats& stats, bool drugsActive)
{
  Pos2D q;
  if (!returnRandMacFromMoore(grid, q))
    return;
  Mac* mac = grid.getMac(q);
  // A macrophage already due to die is left alone, so no further kill is counted for it and this
  // cell pays nothing.
  if (mac->getNextState() == Mac::MAC_DEAD)
    return;

  const int s = mac->getState();
  if (s == Mac::MAC_INFECTED)
  {
    stats.incTotCytoKill(mac->cleanKill());
  }
  else if (s == Mac::MAC_CINFECTED)
  {
    // This draw is taken only for a chronically infected macrophage, so it shifts the random
    // sequence only then.
    if (_PARAM(Core_Tcell_Tcyt_probKillMacCleanly) > g_Rand.getReal())
      stats.incTotCytoKill(mac->cleanKill());
    else
      stats.incTotCytoKill(mac->kill(context, grid, 0.5, drugsActive));
  }
  else
  {
    return;
  }
  // The time must be added to the total before it is reset to 0, or it would be lost.
  stats.incTotalIntMtbTime(mac->getIntMtbTime());
  mac->setIntMtbTime(0);
  stats.incKillCytotoxic();

  // The kill costs the cell itself a killing in the macrophage's
  // compartment; it lives on unless that compartment caseated.
  if (!grid.incKillings(q, this, context))
    nextState = TCYT_ACTIVE;
}

// ---- Secretion --------------------------------------------------------------------

SecretionPlan Tcyt::planSecretion(const YbGrid& grid, bool fixedRates, TgfbrDynamicsMethod,
                                  TcellSecretionRecipe& r) const
{
  // What secrete does, in its order.
  if (!runsOwnSources())
    return SecretionPlan::CALL;
  // This holds whatever the rates do, so it is tested before fixedRates.
  if (!cognate)
    return SecretionPlan::NOTHING;
  if (!fixedRates)
    return SecretionPlan::CALL;
  // A deactivated cell gets a recipe of zero amounts, not NOTHING, because its secretion call
  // still runs through secreteNothing.
  if (deactivationTime != -1)
    return nothingRecipe(grid, r);
  const Params& par = *ZereParam::getInstance();
  // Each amount is rate x level: with a dTNF of 2, TNF is 2 x 0.1 = 0.2 before the IL-10 factor,
  // while IL-10 at level 0 comes to 0.
  return recipeOf(grid, r, false, TNFProducer, par.Core_Tcell_Tcyt_dTNF, 0.1, par.Core_Tcell_Tcyt_dIL10, 0.0);
}

void Tcyt::secrete(YbGrid& grid, const StepSwitches& sw, double dt)
{
  // No separate down-regulated flag is needed: downRegulate sets deactivationTime together with
  // the state, and the gate tests that.
  if (!effectorSecretes(grid, sw, dt, false))
    return;
  const Params& par = *ZereParam::getInstance();
  // Whatever the state: an exhausted producer keeps secreting TNF.
  if (TNFProducer)
    secreteTNF(grid, sw, dt, 0.1, par.Core_Tcell_Tcyt_dTNF);
  secreteIL10(grid, sw, dt, 0.0, par.Core_Tcell_Tcyt_dIL10);
}
