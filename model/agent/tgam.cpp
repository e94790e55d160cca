/*
 * Decides what a Tgam cell does to nearby macrophages, which state it takes next and what it
 * secretes. computeNextState runs a shared prologue and then one handler per state; handlers write
 * nextState, which updateState later copies into state, while kill and deactivate act on both at
 * once. Active cells gather AntigenStim and ICOS contacts and deactivate counts DownRegulated;
 * these three counters raise the chance of becoming a double producer. planSecretion foretells
 * what secrete would do, so the two must change together. Moving a g_Rand draw alters the later
 * results of a seeded run.
 */
#include "model/agent/tgam.h"

#include "model/agent/mac.h"
#include "model/agent/tcellrelease.h"
#include "model/agentbase/stepcontext.h"
#include "model/core/rand.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <stdexcept>

// Indexed by State, so the rows follow the enum's order. The exhausted row exists only in the
// simulator; a row missing here would leave a null pointer at the end.
const char* const Tgam::_tgamStrings[Tgam::STATE_COUNT] = {"Active", "Down Regulated", "Active Double",
                                                           "Induced Regulatory", YB_ROW_IN(SIM, "Exhausted", ) "Dead"};

namespace
{
const char* const printWords[Tgam::STATE_COUNT] = {"active", "down-regulated", "active-double", "induced-regulatory",
                                                   YB_ROW_IN(SIM, "exhausted", ) "dead"};

const Tcell::StateCounters& counters()
{
  static const Tcell::StateCounters c = {&Stats::incNrOfTgams, &Stats::incNrOfTgamsCognate,
                                         &Stats::incNrOfTgamsCognateStimulated, &Stats::incNrOfTgamsNonCognate,
                                         &Stats::incNrOfTgamsNonCognateStimulated};
  return c;
}

// Each of the three transition signals weighs a third.
const double TRANSITION_WEIGHT = 1.0 / 3.0;
}  // namespace

Tgam::Tgam(int birth, Pos2D pos_, State state_, bool cognate_, bool setFromCognate)
  : Tcell(birth, pos_, _PARAM(Molecular_TNF_Tcell_kSynthTcell), cognate_),
    state(state_),
    nextState(state_),
    transitionTime(-1),
    AntigenStim(0),
    DownRegulated(0),
    ICOS(0),
    IFNgProducer(false),
    TNFProducer(false)
{
  setProducerFlags(setFromCognate);
}

Tgam::Tgam()
  : Tcell(),
    state(TGAM_DEAD),
    nextState(TGAM_DEAD),
    transitionTime(-1),
    AntigenStim(-1),
    DownRegulated(-1),
    ICOS(-1),
    IFNgProducer(false),
    TNFProducer(false)
{
}

void Tgam::setProducerFlags(bool setFromCognate)
{
  if (setFromCognate)
  {
    IFNgProducer = TNFProducer = cognate;
    return;
  }
  const Params& par = *ZereParam::getInstance();
  // The producer draw u comes before the cell's own probability p. With c = 0.6 and r = 0.1, p
  // lies between 0.5 and 0.7; p = 0.62 against u = 0.55 makes a producer.
  const double u = g_Rand.getReal();
  const double c = par.Core_Tcell_Tgam_probIFNProducer;
  const double r = par.Core_Tcell_Tgam_probIFNProducerRange;
  const double p = g_Rand.getReal(c - r, c + r);
  IFNgProducer = p > u;
  const double v = g_Rand.getReal();
  TNFProducer = par.Core_Tcell_Tgam_probTNFProducer > v;
}

void Tgam::move(YbGrid& grid, int)
{
  moveTcell(grid, true, true, true);
}

void Tgam::addToSim(const StepContext& context)
{
  context.newTgams.push_back(this);
}

void Tgam::updateStatistics(Stats& stats) const
{
  countIn(stats, state, counters());
}

void Tgam::deactivate(int time, Stats& stats)
{
  if (!cognate || (state != TGAM_ACTIVE && state != TGAM_ACTIVE_DOUBLE))
    return;
  // Counted before downRegulate, which takes state and nextState to change them, so that the
  // statistic gets the state the cell is leaving.
  stats.incTgamDeactivation(state);
  downRegulate(state, nextState, TGAM_DOWN_REGULATED, time);
  ++DownRegulated;
}

void Tgam::print() const
{
  printAs("Tgam", state, printWords, STATE_COUNT);
}

std::ostream& operator<<(std::ostream& os, const Tgam::State& s)
{
  return writeStateName(os, s, Tgam::_tgamStrings, Tgam::STATE_COUNT);
}

// ---- Next state -------------------------------------------------------------------

const Tcell::EffectorKind<Tgam::State> Tgam::EFFECTOR_KIND = {
    TGAM_DOWN_REGULATED, TGAM_DEAD, &Stats::incTNFProducingTgam, &Tgam::isExhausted, &Tgam::tire};

void Tgam::computeNextState(const StepContext& context)
{
  const Step step(context);
  // A false result ends the step with no handler run. The last argument leaves out down-regulated
  // cells, so a TNF producer does not pass as producing while it is suppressed.
  if (!effectorRuleRuns(context, step, state, nextState, EFFECTOR_KIND, TNFProducer && state != TGAM_DOWN_REGULATED))
    return;
  switch (state)
  {
    case TGAM_ACTIVE:
      handleActive(context, step.time, step.grid, step.stats, step.tgammaTransition, step.m1m2Dynamics,
                   step.drugsActive);
      break;
    case TGAM_DOWN_REGULATED: handleDownRegulated(step.time, step.grid, step.stats); break;
    case TGAM_ACTIVE_DOUBLE:
      handleActiveDouble(context, step.time, step.grid, step.stats, step.m1m2Dynamics, step.drugsActive);
      break;
    case TGAM_INDUCED_REG: handleInducedReg(step.time, step.grid, step.stats); break;
    default: throw std::runtime_error("Unknown Tgam state");
  }
}

void Tgam::actOnMacrophages(const StepContext& context, int time, YbGrid& grid, Stats& stats, bool m1m2Dynamics,
                            bool drugsActive)
{
  // The real is drawn before a macrophage is looked for, so it is used up even when the chosen
  // compartment holds none.
  if (_PARAM(Core_Tcell_Tgam_probApoptosisFasFasL) > g_Rand.getReal())
    fasLigandKilling(context, grid, stats, drugsActive);
  // A kill that caseates the cell's own compartment kills the cell too.
  if (isDead())
    return;
  if (IFNgProducer)
  {
    checkIFNStat1(time, grid, m1m2Dynamics);
    stats.incIFNProducingTgam();
  }
}

void Tgam::handleActive(const StepContext& context, int time, YbGrid& grid, Stats& stats, bool tgammaTransition,
                        bool m1m2Dynamics, bool drugsActive)
{
  // Set before the contacts: a kill in actOnMacrophages sets state and nextState to Dead, and
  // assigning Active afterwards would revive the cell.
  nextState = TGAM_ACTIVE;
  actOnMacrophages(context, time, grid, stats, m1m2Dynamics, drugsActive);
  if (isDead())
    return;
  // With transitions off the short circuit skips checkTgamTransition altogether, so AntigenStim
  // and ICOS do not grow and its reals are not drawn.
  if (tgammaTransition && checkTgamTransition(grid))
  {
    nextState = TGAM_ACTIVE_DOUBLE;
    transitionTime = time;
  }
}

void Tgam::handleActiveDouble(const StepContext& context, int time, YbGrid& grid, Stats& stats, bool m1m2Dynamics,
                              bool drugsActive)
{
  actOnMacrophages(context, time, grid, stats, m1m2Dynamics, drugsActive);
  if (isDead())
    return;
  // The double phase is measured from transitionTime. With a start at 100 and a maximum of 50,
  // time 149 keeps the cell Active Double and 150 makes it Induced Regulatory.
  nextState = time - transitionTime >= _PARAM(TgamInd_Tcell_Tgam_maxTimeDouble) ? TGAM_INDUCED_REG : TGAM_ACTIVE_DOUBLE;
}

void Tgam::handleDownRegulated(int time, YbGrid&, Stats&)
{
  // A former double producer comes back as a plain Active cell.
  nextState = downRegulationEnds(time, _PARAM(Core_Tcell_Tgam_maxTimeReg)) ? TGAM_ACTIVE : TGAM_DOWN_REGULATED;
}

void Tgam::handleInducedReg(int, YbGrid&, Stats&)
{
  nextState = TGAM_INDUCED_REG;
}

// ---- Effects on macrophages ---------------------------------------------------------

void Tgam::fasLigandKilling(const StepContext& context, YbGrid& grid, Stats& stats, bool drugsActive)
{
  Pos2D q;
  if (!returnRandMacFromMoore(grid, q))
    return;
  Mac* mac = grid.getMac(q);
  // A macrophage already due to die is left alone, so that one death is not counted twice.
  if (mac->getNextState() == Mac::MAC_DEAD)
    return;
  const int s = mac->getState();
  if (s != Mac::MAC_INFECTED && s != Mac::MAC_CINFECTED)
    return;
  stats.incApoptosisFasFasL();
  stats.incTotFasKill(mac->apoptosis(context, grid, drugsActive));
  stats.incTotalIntMtbTime(mac->getIntMtbTime());
  mac->setIntMtbTime(0);
  grid.incKillings(q, mac, context);
}

void Tgam::checkIFNStat1(int time, YbGrid& grid, bool m1m2Dynamics)
{
  const Pos2D& dim = grid.getRange();
  for (int dx = -CONTACT_RADIUS; dx <= CONTACT_RADIUS; ++dx)
  {
    for (int dy = -CONTACT_RADIUS; dy <= CONTACT_RADIUS; ++dy)
    {
      Mac* mac = grid.getMac(wrapped(dim, pos.x + dx, pos.y + dy));
      // A deactivation time of -1 marks a macrophage that is not deactivated. Skipped ones take no
      // draw, so who is skipped shifts the random sequence for the rest.
      if (!mac || mac->getNextState() == Mac::MAC_DEAD || mac->getDeactivationTime() != -1)
        continue;
      // An offset of (1, 1) gives 1 and (-2, 1) gives 2, which puts the outer ring of 16
      // compartments under the extended-reach probability.
      const int distance = std::max(std::abs(dx), std::abs(dy));
      switch (mac->getState())
      {
        case Mac::MAC_RESTING: scanAndSetSTAT1(time, distance, false, mac); break;
        case Mac::MAC_INFECTED:
        case Mac::MAC_M0:
        case Mac::MAC_M1:
        case Mac::MAC_M2:
        case Mac::MAC_M1M2: scanAndSetSTAT1(time, distance, m1m2Dynamics, mac); break;
        case Mac::MAC_CINFECTED:
        case Mac::MAC_ACTIVE:
        case Mac::MAC_DEAD: break;
        default: throw std::runtime_error("Tgam - Invalid Macrophage State - IFN/STAT1 Activation");
      }
    }
  }
}

void Tgam::scanAndSetSTAT1(int time, int distance, bool graded, Mac* mac)
{
  const Params& par = *ZereParam::getInstance();
  const double f = graded ? par.MacPheno_Tcell_Tgam_probStat1TgamM1M2 : 1.0;
  const double u = g_Rand.getReal();
  // At distance 0 or 1 the chance is f itself, so an ungraded contact succeeds as long as the real
  // does not exceed 1. In the outer ring it is scaled: f = 0.4 with an extension factor of 0.5
  // leaves 0.2.
  const bool reached = distance < 2 ? f >= u : f * par.Core_Tcell_Tgam_probIFNMooreExtend > u;
  if (!reached)
    return;
  // A graded contact climbs one level and stops at the maximum; an ungraded one just sets the
  // flag. Both renew the STAT1 time below, even at the cap.
  if (graded)
    mac->setStat1Counter(std::min(mac->getStat1Counter() + 1, par.MacPheno_Mac_stat1MaxLevel));
  else
    mac->setStat1(true);
  mac->setStat1Time(time);
}

void Tgam::checkMacTgamInduced(YbGrid& grid)
{
  Pos2D q;
  if (!returnRandMacFromMoore(grid, q))
    return;
  const Mac* mac = grid.getMac(q);
  if (mac->getNextState() == Mac::MAC_DEAD)
    return;
  // Drawn before the macrophage's state is examined, so the number of reals does not depend on
  // that state. The ICOS count ignores this result; only the antigen count uses it.
  const bool presented = _PARAM(TgamInd_Tcell_Tgam_probAntigenPresentation) > g_Rand.getReal();
  if (mac->getStat3())
    ++ICOS;
  const int s = mac->getState();
  const bool stimulating = s == Mac::MAC_INFECTED || s == Mac::MAC_CINFECTED || s == Mac::MAC_ACTIVE ||
                           (s == Mac::MAC_RESTING && (mac->getNFkB() || mac->getStat1()));
  if (stimulating && presented && mac->getExposedToMtb())
    ++AntigenStim;
}

bool Tgam::checkTgamTransition(YbGrid& grid)
{
  const Params& par = *ZereParam::getInstance();
  checkMacTgamInduced(grid);
  double p = 0;
  // The first antigen contact alone adds nothing. With three contacts and a rate of 0.5 the term
  // is (1 - exp(-1)) / 3, about 0.21. With non-negative rates no term exceeds a third, so the sum
  // does not exceed 1.
  if (AntigenStim > 1)
    p += (1 - std::exp(-par.TgamInd_Tcell_Tgam_rateAgDegree * (AntigenStim - 1))) * TRANSITION_WEIGHT;
  if (DownRegulated > 0)
    p += (1 - std::exp(-par.TgamInd_Tcell_Tgam_rateTGFB * DownRegulated)) * TRANSITION_WEIGHT;
  if (ICOS > 0)
    p += (1 - std::exp(-par.TgamInd_Tcell_Tgam_rateICOS * ICOS)) * TRANSITION_WEIGHT;
  return p > g_Rand.getReal();
}

// ---- Secretion --------------------------------------------------------------------

SecretionPlan Tgam::planSecretion(const YbGrid& grid, bool fixedRates, TgfbrDynamicsMethod tgfbrDynamics,
                                  TcellSecretionRecipe& r) const
{
  // What secrete does, in its order.
  if (!runsOwnSources())
    return SecretionPlan::CALL;
  if (!cognate)
    return SecretionPlan::NOTHING;
  const bool quietState = isExhausted(state) || state == TGAM_DEAD;
  // A quiet cell is ruled out here only with TGF-beta dynamics off; otherwise the checks below
  // decide.
  if (tgfbrDynamics == TGFB_NONE && deactivationTime == -1 && quietState)
    return SecretionPlan::NOTHING;
  if (!fixedRates)
    return SecretionPlan::CALL;
  if (deactivationTime != -1 || state == TGAM_DOWN_REGULATED)
    return nothingRecipe(grid, r);
  const Params& par = *ZereParam::getInstance();
  switch (state)
  {
    case TGAM_ACTIVE:
      return recipeOf(grid, r, true, TNFProducer, par.Core_Tcell_Tgam_dTNF, 1.0, par.Core_Tcell_Tgam_dIL10, 0.0);
    case TGAM_ACTIVE_DOUBLE:
      return recipeOf(grid, r, true, TNFProducer, par.Core_Tcell_Tgam_dTNF, 1.0, par.Core_Tcell_Treg_dIL10, 0.5);
    case TGAM_INDUCED_REG:
      return recipeOf(grid, r, true, TNFProducer, par.Core_Tcell_Tgam_dTNF, 1.0, par.Core_Tcell_Treg_dIL10, 1.0);
    default: return SecretionPlan::CALL;
  }
}

void Tgam::secrete(YbGrid& grid, const StepSwitches& sw, double dt)
{
  if (!effectorSecretes(grid, sw, dt, state == TGAM_DOWN_REGULATED))
    return;
  const Params& par = *ZereParam::getInstance();
  // An exhausted cell secretes nothing.
  if (isExhausted(state))
    return;

  double il10Level;
  double il10Rate;
  // These levels and rates are repeated in the recipes of planSecretion. Changing one place alone
  // would make a cell secrete differently depending on whether a recipe is used.
  switch (state)
  {
    case TGAM_ACTIVE:
      il10Level = 0.0;
      il10Rate = par.Core_Tcell_Tgam_dIL10;
      break;
    case TGAM_ACTIVE_DOUBLE:
      il10Level = 0.5;
      il10Rate = par.Core_Tcell_Treg_dIL10;
      break;
    case TGAM_INDUCED_REG:
      il10Level = 1.0;
      il10Rate = par.Core_Tcell_Treg_dIL10;
      break;
    case TGAM_DEAD: return;
    default: throw std::runtime_error("Secretion Function - Invalid Tgam State");
  }
  secreteIL10(grid, sw, dt, il10Level, il10Rate);
  if (TNFProducer)
    secreteTNF(grid, sw, dt, 1.0, par.Core_Tcell_Tgam_dTNF);
}
