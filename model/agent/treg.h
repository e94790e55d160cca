#ifndef YB_MODEL_AGENT_TREG_H
#define YB_MODEL_AGENT_TREG_H

#include "model/agent/tcell.h"
#include "model/core/archivefwd.h"

#include <iosfwd>

// The regulatory T cell: always cognate, never divides, is never
// down-regulated and never tires. Each step a living cell tries to
// down-regulate every living macrophage and cognate T cell of its Moore
// block and secretes IL-10 (with TGF-beta dynamics it also binds active and
// secretes inactive TGF-beta). It dies of age, of TNF or when killed.
//
// Draws (g_Rand): construction takes the Agent draws only; a step takes the
// TNF real, then one real per eligible agent of the Moore block (itself and
// other regulatory cells included), in block and slot order.
//
// Errors: "Unknown Treg state" (computeNextState, print).
class Treg : public Tcell
{
public:
  // The display copy assigns a cell into its earlier copy of the same class.
  Treg& operator=(const Treg&) = default;

  enum State : int
  {
    TREG_ACTIVE = 0,
    TREG_DEAD = 1
  };
  static constexpr int STATE_COUNT = 2;
  static const char* const _tregStrings[STATE_COUNT];

  Treg(int birth, Pos2D pos, State state);
  // For a cell that a saved state then fills in: Dead.
  Treg();

  void move(YbGrid& grid, int time) override;
  void secrete(YbGrid& grid, const StepSwitches& sw, double dt) override;
  SecretionPlan planSecretion(const YbGrid& grid, bool fixedRates, TgfbrDynamicsMethod tgfbrDynamics,
                              TcellSecretionRecipe& r) const override;
  void computeNextState(const StepContext& context) override;
  void updateState() override { state = nextState; }
  void updateStatistics(Stats& stats) const override;
  void kill() override { state = nextState = TREG_DEAD; }
  // A regulatory cell is never down-regulated.
  void deactivate(int, Stats&) override {}
  bool isDead() const override { return state == TREG_DEAD; }
  bool isDeadNext() override { return nextState == TREG_DEAD; }
  void print() const override;
  AgentType getAgentType() const override { return AgentType::Treg; }
  int getState() const override { return state; }
  Agent* clone() const override { return new Treg(*this); }
  void addToSim(const StepContext& context) override;

  // Tries to down-regulate every eligible agent of the Moore block.
  void checkDeactivation(int time, YbGrid& grid, Stats& stats, bool il10rDynamics);
  // The receptor-based variant, which the step does not use.
  void checkDeactivation(int time, YbGrid& grid, Stats& stats, bool tnfrDynamics, bool il10rDynamics);
  bool calcDeactivationProbability(double u, double surfIL10R, double boundIL10R, double surfTNFR1, double boundTNFR1);
  void handleResting(int time, YbGrid& grid, Stats& stats, bool tnfrDynamics, bool il10rDynamics);

  int getNextState() const { return nextState; }
  void setState(State s) { state = s; }
  void setNextState(State s) { nextState = s; }

private:
  Treg(const Treg&) = default;

  // Neither dead nor dying, and a macrophage or a cognate T cell.
  static bool eligible(Agent* a);
  // The agents of the Moore block that the rule visits, in order.
  template <class Visit>
  void forEachEligible(YbGrid& grid, Visit visit);
  // With TGF-beta dynamics: binds active TGF-beta and, unless depleted,
  // secretes inactive TGF-beta (the legacy edition has none: agent/tgfb.cpp
  // in the wings).
  void secreteTGFB(YbGrid& grid, const StepSwitches& sw, double dt);

  State state;
  State nextState;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

// The state's name from _tregStrings; nothing for a value outside the table.
std::ostream& operator<<(std::ostream& os, const Treg::State& s);

#endif
