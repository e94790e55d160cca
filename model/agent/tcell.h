#ifndef YB_MODEL_AGENT_TCELL_H
#define YB_MODEL_AGENT_TCELL_H

#include "model/agent/tcellsecretionrecipe.h"
#include "model/agentbase/agent.h"
#include "model/core/archivefwd.h"

#include <iosfwd>
#include <vector>

class Stats;
class YbGrid;
struct StepContext;

// What the three kinds of T cell share: antigen specificity, the division
// schedule, the contact counts with macrophages, chemotactic movement under
// the T-cell crowding rules, division into the simulation's new-cell lists,
// the searches for macrophages around the cell, and the parts of a step
// that the kinds run alike.
//
// Draws (g_Rand): construction takes the Agent draws only. A move takes the
// chemotactic draw, then at most one real per occupant rule. A due division
// takes one integer for the compartment (none when only one qualifies),
// then one integer for the daughter's death step; with TGF-beta dynamics the
// division test first takes one real. returnRandMacFromMoore takes one
// integer when two or more compartments hold a macrophage.
//
// Ownership: the simulation's lists own T cells. A daughter is owned by its
// kind's new-cell list, holds no grid slot and keeps its reserved slot in
// the simulation's proliferation map until the simulation places it.
class Tcell : public Agent
{
public:
  // The contact counts hold one entry per macrophage state.
  static constexpr int MAC_STATE_COUNT = 9;

  // The per-state count arrays of one kind in the statistics record.
  typedef void (Stats::*StateCounter)(int, int);
  struct StateCounters
  {
    StateCounter total;
    StateCounter cognate;
    StateCounter cognateStimulated;
    StateCounter nonCognate;
    StateCounter nonCognateStimulated;
  };

  // The Agent part with the T-cell receptor numbers (drawn), death at
  // birth + Core.Tcell.maxAge, nothing scheduled.
  Tcell(int birth, Pos2D pos, double kSynth, bool cognate);
  // For a cell that a saved state then fills in.
  Tcell();
  ~Tcell() override;

  using Agent::solveDegradation;
  // Coarse-grained uptake through the cell's own receptor numbers.
  void solveDegradation(YbGrid& grid, double dt, bool tnfrDynamics, bool il10rDynamics) override;
  bool runsOwnSources() const override { return true; }
  // What this step's secretion calls after the first come to (nothing
  // scheduled changes the cell within a step's sub-steps). fixedRates: no
  // receptor model, TGF-beta binding or depletion this step; only then may
  // the answer be RECIPE (r filled in, its j from grid). Cells that do not
  // runsOwnSources and kinds without a plan answer CALL.
  virtual SecretionPlan planSecretion(const YbGrid& grid, bool fixedRates, TgfbrDynamicsMethod tgfbrDynamics,
                                      TcellSecretionRecipe& r) const;
  // Appends the cell to its kind's new-cell list of the context.
  virtual void addToSim(const StepContext& context) = 0;

  // Chemotaxis, then the occupancy rules of the destination. A cell that
  // the grid refuses keeps its slot and position.
  void moveTcell(YbGrid& grid, bool ccl2, bool ccl5, bool cxcl9);
  // Counts the first macrophage of each compartment of the 5 x 5 square
  // (wrapped; x outer, y inner) in the cell's and the step's contact counts.
  void checkMacInteraction(YbGrid& grid, Stats& stats);
  // Whether the first macrophage of some Moore compartment has met bacteria.
  bool exposedMacInMoore(const YbGrid& grid) const;
  // A uniformly chosen Moore compartment holding a macrophage; false (out
  // unchanged, no draw) when there is none.
  bool returnRandMacFromMoore(const YbGrid& grid, Pos2D& out);
  // Schedules, defers or carries out the cell's division.
  void checkProliferation(const StepContext& context, int time, const YbGrid& grid, Stats& stats,
                          TgfbrDynamicsMethod tgfbrDynamics);
  // Divides into loc (already reserved): the daughter is a clone of the cell.
  void proliferate(const StepContext& context, int time, Pos2D loc, Stats& stats);
  // Makes this clone a newborn at loc and hands it to the context.
  void updateDaughter(const StepContext& context, int time, Pos2D loc);

  int getProliferationTime() const { return proliferationTime; }
  void setProliferationTime(int t) { proliferationTime = t; }
  int getDivisionCount() const { return divisionCount; }
  void setDivisionCount(int n) { divisionCount = n; }
  bool getCognate() const { return cognate; }
  const std::vector<int>& getMacInteractionStat() const { return macInteractionStat; }
  const std::vector<int>& getExposedMacInteractionStat() const { return exposedMacInteractionStat; }
  int getTotalExposedMacInteractions() const { return totalExposedMacInteractions; }
  void setTotalExposedMacInteractions(int n) { totalExposedMacInteractions = n; }
  void setDeactivationTime(int t) { deactivationTime = t; }
  void setCumulativeBoundTGFB(double b) { cumulativeBoundTGFB = b; }
  // The TNF and IL-10 synthesis rates that the last secretion call set.
  double getKSynth() const { return kSynth; }
  double getKmRNA() const { return kmRNA; }
  double getKISynth() const { return kISynth; }

protected:
  Tcell(const Tcell&) = default;
  Tcell& operator=(const Tcell&) = default;

  // The switches and objects of the step context that one step of a T cell
  // reads, taken once at the start of computeNextState.
  struct Step
  {
    explicit Step(const StepContext& context);

    const StepContext& context;
    YbGrid& grid;
    Stats& stats;
    int time;
    bool tnfrDynamics;
    bool il10rDynamics;
    bool tgammaTransition;
    bool m1m2Dynamics;
    TgfbrDynamicsMethod tgfbrDynamics;
    bool drugsActive;
  };

  // NrOfAgents at the kind and its per-state arrays at state.
  void countIn(Stats& stats, int state, const StateCounters& counters) const;

  // Death of age (true, nothing else changed) or of TNF (true: counted,
  // killed and one killing in the compartment); one real draw unless the
  // cell is past its death step.
  bool diesThisStep(const Step& step);
  // Whether the contacts with exposed macrophages have reached exhaustion
  // (the legacy edition's cells never tire: false; agent/tcellexhaustion.cpp
  // in the wings).
  bool exhausted() const;

  // How the part of a next-state step that Tgam and Tcyt share ended.
  enum class EffectorStart
  {
    DIES,         // dead already, or dies this step
    NOT_COGNATE,  // a non-cognate cell keeps its state
    EXHAUSTED,    // its contacts with exposed macrophages have tired it
    STATE_RULE    // the kind's rule for its current state decides
  };
  // That shared part: a dead cell stays dead; a TNF producer (as the kind
  // tells by countAsTnfProducer) is counted through incTnfProducing; the cell
  // may die (diesThisStep and its draw); a cognate cell then may divide (when
  // mayProliferate), counts its macrophage contacts and may be exhausted.
  EffectorStart startEffectorStep(const StepContext& context, const Step& step, bool countAsTnfProducer,
                                  void (Stats::*incTnfProducing)(int), bool mayProliferate);

  // What the prologue of an effector's next state (effectorRuleRuns) needs
  // of its kind: two of its states, its count of TNF producers and its
  // exhaustion (in the wings: agent/tcellexhaustion.cpp), isExhausted
  // telling the exhausted state and tire making the next state so.
  template <class State>
  struct EffectorKind
  {
    State downRegulated;
    State dead;
    void (Stats::*incTnfProducing)(int);
    bool (*isExhausted)(State);
    void (*tire)(State& next);
  };
  // The prologue of a Tgam's or Tcyt's next state: startEffectorStep (a cell
  // neither down-regulated nor exhausted may divide); then a cell that dies
  // is dead next, one that its contacts have tired is exhausted next and an
  // exhausted cell stays so. True when the kind's rule for its current state
  // is still to run.
  template <class State>
  bool effectorRuleRuns(const StepContext& context, const Step& step, const State& state, State& next,
                        const EffectorKind<State>& kind, bool countAsTnfProducer)
  {
    const bool mayProliferate = state != kind.downRegulated && !kind.isExhausted(state);
    const EffectorStart start =
        startEffectorStep(context, step, countAsTnfProducer, kind.incTnfProducing, mayProliferate);
    if (start == EffectorStart::EXHAUSTED)
      kind.tire(next);
    if (start == EffectorStart::DIES)
      next = kind.dead;
    if (start != EffectorStart::STATE_RULE)
      return false;
    if (kind.isExhausted(state))
    {
      next = state;
      return false;
    }
    return true;
  }

  // Down-regulation from time on (by a regulatory T cell or by bound
  // TGF-beta): state and next state are downRegulated at once.
  template <class State>
  void downRegulate(State& state, State& next, State downRegulated, int time)
  {
    state = next = downRegulated;
    deactivationTime = time;
  }
  // A down-regulated step's timing: a scheduled division waits one more
  // step; true, the deactivation time cleared, once maxTimeReg steps have
  // passed since the cell was down-regulated.
  bool downRegulationEnds(int time, int maxTimeReg);

  // "<kind> - <birth time> - <word of state>" on standard output (print);
  // "Unknown <kind> state" for a state outside the count words.
  void printAs(const char* kind, int state, const char* const* words, int count) const;

  // The compartment (x, y) wrapped at every edge of a grid of size dim.
  static Pos2D wrapped(const Pos2D& dim, int x, int y)
  {
    return Pos2D(((x % dim.x) + dim.x) % dim.x, ((y % dim.y) + dim.y) % dim.y);
  }
  // The contact square (checkMacInteraction, a Tgam's IFN-gamma) reaches
  // this many compartments in every direction.
  static constexpr int CONTACT_RADIUS = 2;

  // TGF-beta, which the legacy edition does not have (agent/tgfb.cpp in the
  // wings): with TGF-beta dynamics bound TGF-beta holds back a division (one
  // real draw, true when it may go on; always true without), and the cell
  // binds active TGF-beta at Core.Tcell.tgfbBindingRate.
  bool tgfbAllowsDivision(TgfbrDynamicsMethod tgfbrDynamics);
  void takeUpTGFB(YbGrid& grid, const StepSwitches& sw, double dt);
  // The step's counts of the contact with a macrophage of state s and of a
  // cell that met macrophages (exposed ones) in its square; the legacy
  // record keeps none (agent/tcellcontacts.cpp in the wings).
  static void countContact(Stats& stats, int s, bool exposed);
  static void countContacts(Stats& stats, bool metMac, bool metExposed);

  // Down-regulated cells and cells secreting nothing zero their rates.
  void secreteNothing(YbGrid& grid, const StepSwitches& sw, double dt);
  // The start of a Tgam's or Tcyt's secretion: a cognate cell binds
  // TGF-beta (takeUpTGFB), then, deactivated or downRegulated, zeroes its
  // rates (secreteNothing). True when the kind's own release follows.
  // secIL10 and secTNF at level x rate with the T-cell synthesis constants
  // (Molecular.IL10.Tcell.IkSynthTcell; Molecular.TNF.Tcell.kSynthTcell and
  // kRNATcell) into the cell's own rate members, no extra.
  // Inline, defined in tcellrelease.h, which the kinds' secretion includes:
  // a secretion sub-step calls them for every cell and adds no call.
  inline bool effectorSecretes(YbGrid& grid, const StepSwitches& sw, double dt, bool downRegulated);
  inline void secreteIL10(YbGrid& grid, const StepSwitches& sw, double dt, double level, double rate);
  inline void secreteTNF(YbGrid& grid, const StepSwitches& sw, double dt, double level, double rate);
  // The recipe of secIL10 at il10Rate x il10Level and (when secretesTNF)
  // secTNF at tnfRate x tnfLevel, no extra, in the order il10First says.
  SecretionPlan recipeOf(const YbGrid& grid, TcellSecretionRecipe& r, bool il10First, bool secretesTNF, double tnfRate,
                         double tnfLevel, double il10Rate, double il10Level) const;
  // The recipe of secreteNothing.
  SecretionPlan nothingRecipe(const YbGrid& grid, TcellSecretionRecipe& r) const
  {
    return recipeOf(grid, r, false, true, 0.0, 0.0, 0.0, 0.0);
  }

  int proliferationTime;
  int divisionCount;
  bool cognate;
  std::vector<int> macInteractionStat;
  std::vector<int> exposedMacInteractionStat;
  int totalExposedMacInteractions;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

// Writes names[s] when s is one of the count states, nothing otherwise (the
// kinds' operator<< of their states).
std::ostream& writeStateName(std::ostream& os, int s, const char* const* names, int count);

#endif
