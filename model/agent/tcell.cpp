/*
 * Holds what the T cell kinds share: movement, contacts with macrophages, division, and the
 * opening and down-regulation parts of a step. A kind calls startEffectorStep, which handles
 * death, then division and contacts for cognate cells, and returns which rule the kind has to
 * apply next. Division is split over steps through proliferationTime, where -1 means none is
 * scheduled; down-regulation pushes that time back. Secretion defaults to the full call, and
 * recipeOf builds the reduced form for a kind that can use it.
 */
#include "model/agent/tcell.h"

#include "model/agent/mac.h"
#include "model/agentbase/stepcontext.h"
#include "model/core/rand.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <iostream>
#include <ostream>
#include <stdexcept>
#include <string>

// The contact tallies get one zeroed entry per macrophage state, because checkMacInteraction
// indexes them by state without a check.
Tcell::Tcell(int birth, Pos2D pos_, double kSynth_, bool cognate_)
  : Agent(birth, birth + _PARAM(Core_Tcell_maxAge), pos_, _PARAM(Molecular_TNF_Tcell_meanTNFR1Tcell),
          _PARAM(Molecular_TNF_Tcell_stdTNFR1Tcell), _PARAM(Molecular_TNF_Tcell_meanTNFR2Tcell),
          _PARAM(Molecular_TNF_Tcell_stdTNFR2Tcell), kSynth_, _PARAM(Molecular_TNF_Tcell_kTaceTcell),
          _PARAM(Molecular_IL10_Tcell_meanIL10RTcell), _PARAM(Molecular_IL10_Tcell_stdIL10RTcell)),
    proliferationTime(-1),
    divisionCount(0),
    cognate(cognate_),
    macInteractionStat(MAC_STATE_COUNT, 0),
    exposedMacInteractionStat(MAC_STATE_COUNT, 0),
    totalExposedMacInteractions(0)
{
}

// Leaves the contact tallies empty, so they have to be filled before the cell can meet a
// macrophage.
Tcell::Tcell()
  : Agent(),
    proliferationTime(-1),
    divisionCount(0),
    cognate(false),
    macInteractionStat(),
    exposedMacInteractionStat(),
    totalExposedMacInteractions(0)
{
}

Tcell::~Tcell() {}

// Keeps references into the context, so it must not outlive it. TGF-beta and drug settings come
// from the step's switches, the others from the general ones.
Tcell::Step::Step(const StepContext& c)
  : context(c),
    grid(c.grid),
    stats(c.stats),
    time(c.time),
    tnfrDynamics(c.switches.tnfrDynamics),
    il10rDynamics(c.switches.il10rDynamics),
    tgammaTransition(c.switches.tgammatransition),
    m1m2Dynamics(c.switches.m1m2Dynamics),
    tgfbrDynamics(c.stepSwitches.tgfbrDynamics),
    drugsActive(c.stepSwitches.drugsActive)
{
}

void Tcell::solveDegradation(YbGrid& grid, double dt, bool tnfrDynamics, bool il10rDynamics)
{
  Agent::solveDegradation(grid, dt, tnfrDynamics, il10rDynamics, surfTNFR1, surfTNFR2, surfIL10R);
}

// ---- Movement ----------------------------------------------------------------

void Tcell::moveTcell(YbGrid& grid, bool ccl2, bool ccl5, bool cxcl9)
{
  const Params& par = *ZereParam::getInstance();
  const Pos2D dest = moveAgent(grid, Sensed{ccl2, ccl5, cxcl9, false}, par.Core_Tcell_movementBonusFactor);
  const double p = grid.canMoveTCell(dest);

  bool move = false;
  // In drug-delivery mode p is a true probability, and testing p > 0 first keeps a draw of exactly
  // 0 from passing. Otherwise only p equal to 1 allows a move at all.
  if (grid.getDDTSDynamics())
  {
    move = p > 0 && p >= g_Rand.getReal();
  }
  else if (p == 1.0)
  {
    // The mover counts as an occupant of its own compartment.
    if (grid.getNumberofCells(dest) == 0)
      move = true;
    // The chances follow one another: with 0.3 for a macrophage and 0.2 for a T cell, a
    // compartment holding both is entered with 0.3 + 0.7 * 0.2 = 0.44. No number is drawn for an
    // occupant that is not there.
    if (!move && grid.hasAgentType(AgentType::Mac, dest) > 0)
      move = par.Core_Tcell_probMoveToMac > g_Rand.getReal();
    if (!move && grid.hasTcell(dest) > 0)
      move = par.Core_Tcell_probMoveToTcell > g_Rand.getReal();
  }

  // Leaving first lets the grid judge dest without the mover; a refusal
  // (possible in drug-delivery mode) puts the cell back into its own slot.
  if (move)
    moveTo(grid, dest, true);
}

// ---- Searches around the cell --------------------------------------------------

void Tcell::checkMacInteraction(YbGrid& grid, Stats& stats)
{
  const Pos2D& dim = grid.getRange();
  bool metMac = false;
  bool metExposed = false;
  for (int x = pos.x - CONTACT_RADIUS; x <= pos.x + CONTACT_RADIUS; ++x)
  {
    for (int y = pos.y - CONTACT_RADIUS; y <= pos.y + CONTACT_RADIUS; ++y)
    {
      // Coordinates outside the grid wrap round to the opposite edge, so a cell at the border has
      // as many contacts as one inside.
      const Mac* mac = grid.getMac(wrapped(dim, x, y));
      if (!mac)
        continue;
      const int s = mac->getState();
      metMac = true;
      ++macInteractionStat[s];
      const bool exposed = mac->getExposedToMtb();
      countContact(stats, s, exposed);
      if (exposed)
      {
        metExposed = true;
        ++exposedMacInteractionStat[s];
        ++totalExposedMacInteractions;
      }
    }
  }
  // Every macrophage met was counted above; the two flags add this cell at most once, however many
  // it met.
  countContacts(stats, metMac, metExposed);
}

bool Tcell::exposedMacInMoore(const YbGrid& grid) const
{
  for (int k = 0; k < GridSpec2D::MOORE_COUNT; ++k)
  {
    const Mac* mac = grid.getMac(mooreNeighbour(grid.getRange(), pos, k));
    if (mac && mac->getExposedToMtb())
      return true;
  }
  return false;
}

// Each macrophage found has the same chance. With none around, out stays unchanged and no random
// number is used, so the caller must check the result first.
bool Tcell::returnRandMacFromMoore(const YbGrid& grid, Pos2D& out)
{
  Pos2D found[GridSpec2D::MOORE_COUNT];
  int n = 0;
  for (int k = 0; k < GridSpec2D::MOORE_COUNT; ++k)
  {
    const Pos2D q = mooreNeighbour(grid.getRange(), pos, k);
    if (grid.getMac(q))
      found[n++] = q;
  }
  if (n == 0)
    return false;
  out = found[g_Rand.getInt(0, n - 1)];
  return true;
}

// ---- Division ------------------------------------------------------------------

void Tcell::checkProliferation(const StepContext& context, int time, const YbGrid& grid, Stats& stats,
                               TgfbrDynamicsMethod tgfbrDynamics)
{
  if (!cognate)
    return;
  const Params& par = *ZereParam::getInstance();

  // Bound TGF-beta holds back both scheduling and division.
  if (!tgfbAllowsDivision(tgfbrDynamics))
    return;

  // Scheduling needs an exposed macrophage nearby and divisions left; the division itself asks for
  // neither again. Scheduled at step 100 with a delay of 20, it becomes due at step 120.
  if (proliferationTime == -1)
  {
    if (divisionCount < par.Core_Tcell_maxDivisions && exposedMacInMoore(grid))
      proliferationTime = time + par.Core_Tcell_proliferationTime;
    return;
  }
  if (proliferationTime > time)
    return;

  Pos2D loc;
  // Without a free place the schedule stays as it is, so the cell tries again at its next check
  // and each failed try is counted.
  if (!getProliferationLocation(grid, 1, context.proliferationSlots, loc))
  {
    stats.incDeferredProliferation(static_cast<int>(getAgentType()));
    return;
  }
  proliferate(context, time, loc, stats);
}

void Tcell::proliferate(const StepContext& context, int time, Pos2D loc, Stats& stats)
{
  const int kind = static_cast<int>(getAgentType());
  // Count and schedule are updated before cloning, so mother and daughter go on with the same
  // number of divisions: a mother at 1 leaves two cells at 2.
  ++divisionCount;
  proliferationTime = -1;
  if (divisionCount == _PARAM(Core_Tcell_maxDivisions))
    stats.incReachedMaxDivisions(kind);

  Tcell* daughter = static_cast<Tcell*>(clone());
  daughter->updateDaughter(context, time, loc);

  stats.incProliferated(kind);
  stats.incProliferatedCumulative(kind);
}

// Replaces what a clone must not share with its mother: identity, age, place and schedule. All of
// it has to be set before addToSim makes the cell part of the simulation.
void Tcell::updateDaughter(const StepContext& context, int time, Pos2D loc)
{
  const int maxAge = _PARAM(Core_Tcell_maxAge);
  id = _nextID++;
  birthTime = time;
  // Spreads the deaths of daughters: a maximum age of 1000 gives a lifetime between 856 and 1000
  // steps, while the constructor uses the maximum itself.
  deathTime = time + g_Rand.getInt(maxAge - 144, maxAge);
  pos = loc;
  proliferationTime = -1;
  addToSim(context);
}

// ---- Shared parts of a step ----------------------------------------------------

void Tcell::countIn(Stats& stats, int state, const StateCounters& c) const
{
  stats.incNrOfAgents(static_cast<int>(getAgentType()));
  (stats.*c.total)(state, 1);
  // A cell counts as stimulated while a division is scheduled, which includes one put off for lack
  // of space.
  const bool stimulated = proliferationTime != -1;
  if (cognate)
  {
    (stats.*c.cognate)(state, 1);
    if (stimulated)
      (stats.*c.cognateStimulated)(state, 1);
  }
  else
  {
    (stats.*c.nonCognate)(state, 1);
    if (stimulated)
      (stats.*c.nonCognateStimulated)(state, 1);
  }
}

// Death by age only returns true and leaves the state to the caller, whereas death by TNF is
// carried out here through the grid.
bool Tcell::diesThisStep(const Step& step)
{
  if (step.time >= deathTime)
    return true;
  if (!TNFinducedApoptosis(step.grid, step.tnfrDynamics, false))
    return false;
  step.stats.incTcellApoptosisTNF();
  // Kills the cell (state and next state) and counts a killing here.
  step.grid.incKillings(pos, this, step.context);
  return true;
}

Tcell::EffectorStart Tcell::startEffectorStep(const StepContext& context, const Step& step, bool countAsTnfProducer,
                                              void (Stats::*incTnfProducing)(int), bool mayProliferate)
{
  if (isDead() || isDeadNext())
    return EffectorStart::DIES;
  // Counted before the death test, so a cell that dies in this step is still among the TNF
  // producers.
  if (countAsTnfProducer)
    (step.stats.*incTnfProducing)(1);
  if (diesThisStep(step))
    return EffectorStart::DIES;
  // Other cells stop here: they neither divide nor record contacts.
  if (!cognate)
    return EffectorStart::NOT_COGNATE;
  if (mayProliferate)
    checkProliferation(context, step.time, step.grid, step.stats, step.tgfbrDynamics);
  checkMacInteraction(step.grid, step.stats);
  // Exhaustion is asked last, so an exhausted cell has still divided and recorded its contacts in
  // this step.
  return exhausted() ? EffectorStart::EXHAUSTED : EffectorStart::STATE_RULE;
}

// Must be called once a step while down-regulated, since each call moves the division one step on.
// Down-regulated at 100 with a limit of 10 and called from 101 to 110, a cell due at 120 divides
// at 130 at the earliest. The call that ends the period moves it too.
bool Tcell::downRegulationEnds(int time, int maxTimeReg)
{
  // The scheduled division waits while the cell is down-regulated.
  if (proliferationTime != -1)
    ++proliferationTime;
  if (time - deactivationTime < maxTimeReg)
    return false;
  deactivationTime = -1;
  return true;
}

void Tcell::printAs(const char* kind, int state, const char* const* words, int count) const
{
  // Checked before the table is indexed; an unknown state throws, whereas writeStateName prints
  // nothing for it.
  if (state < 0 || state >= count)
    throw std::runtime_error(std::string("Unknown ") + kind + " state");
  std::cout << kind << " - " << birthTime << " - " << words[state] << std::endl;
}

std::ostream& writeStateName(std::ostream& os, int s, const char* const* names, int count)
{
  if (s >= 0 && s < count)
    os << names[s];
  return os;
}

// ---- Secretion -----------------------------------------------------------------

SecretionPlan Tcell::planSecretion(const YbGrid&, bool, TgfbrDynamicsMethod, TcellSecretionRecipe&) const
{
  // The recipe stays unfilled, so a caller may use it only when RECIPE is returned.
  return SecretionPlan::CALL;
}

SecretionPlan Tcell::recipeOf(const YbGrid& grid, TcellSecretionRecipe& r, bool il10First, bool secretesTNF,
                              double tnfRate, double tnfLevel, double il10Rate, double il10Level) const
{
  // The zero term keeps the form rate * level + rate * extra that the recipe's amounts are defined
  // by.
  const double extra = 0.0;
  r.j = grid.paddedIndex(pos);
  r.il10First = il10First;
  r.secretesTNF = secretesTNF;
  r.tnf = tnfRate * tnfLevel + tnfRate * extra;
  r.il10 = il10Rate * il10Level + il10Rate * extra;
  return SecretionPlan::RECIPE;
}

void Tcell::secreteNothing(YbGrid& grid, const StepSwitches& sw, double dt)
{
  // Both secretion calls are still made, TNF before IL-10, with rates of zero and the cell's own
  // synthesis values.
  secTNF(grid, dt, 0.0, pos, sw.tnfrDynamics, sw.tnfDepletion, 0.0, 0.0, 0.0, kmRNA, kSynth, TGFB_NONE, false, 0.0,
         0.0);
  secIL10(grid, dt, 0.0, pos, sw.il10rDynamics, sw.il10Depletion, 0.0, 0.0, kISynth, false, 0.0, 0.0);
}
