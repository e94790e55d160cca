#ifndef YB_MODEL_AGENT_TCYT_H
#define YB_MODEL_AGENT_TCYT_H

#include "model/agent/tcell.h"
#include "model/core/archivefwd.h"
#include "model/core/edition.h"

#include <iosfwd>

// The cytotoxic T cell. A cognate cell kills infected and chronically
// infected macrophages of its Moore block (cleanly, or releasing half of
// their bacteria), divides, is down-regulated by a regulatory T cell or by
// the TGF-beta it has bound, recovers, and tires after many contacts with
// exposed macrophages. Producers secrete TNF at a tenth of the Tgam scale.
// A non-cognate cell only ages and can die of TNF.
//
// Draws (g_Rand), besides the Tcell ones: construction without
// setFromCognate takes one real, with it none. An Active step takes the
// kill real, then the kill's compartment integer and, for a chronically
// infected macrophage, the clean-kill real.
//
// A kill counts against the cell itself: it is dead (isDead) for the rest of
// the step and Active again after updateState, unless the kill caseates the
// macrophage's compartment, which leaves it dead.
//
// Errors: "Unknown Tcyt state" (computeNextState, print).
class Tcyt : public Tcell
{
public:
  // The display copy assigns a cell into its earlier copy of the same class.
  Tcyt& operator=(const Tcyt&) = default;

  // The legacy edition has no exhausted cells.
  enum State : int
  {
    TCYT_ACTIVE = 0,
    TCYT_DOWN_REGULATED = 1,
    YB_ROW_IN(SIM, TCYT_EXHAUSTED = 2, )  // the simulator's cells only
    TCYT_DEAD                             // the last one: 2 in the legacy edition, 3 in the simulator
  };
  static constexpr int STATE_COUNT = TCYT_DEAD + 1;
  static const char* const _tcytStrings[STATE_COUNT];

  // setFromCognate: the TNF producer flag is the cognate flag (no draw).
  Tcyt(int birth, Pos2D pos, State state, bool cognate, bool setFromCognate);
  // For a cell that a saved state then fills in: Dead, no producer.
  Tcyt();

  void move(YbGrid& grid, int time) override;
  void secrete(YbGrid& grid, const StepSwitches& sw, double dt) override;
  SecretionPlan planSecretion(const YbGrid& grid, bool fixedRates, TgfbrDynamicsMethod tgfbrDynamics,
                              TcellSecretionRecipe& r) const override;
  void computeNextState(const StepContext& context) override;
  void updateState() override { state = nextState; }
  void updateStatistics(Stats& stats) const override;
  void kill() override { state = nextState = TCYT_DEAD; }
  // Down-regulation by a regulatory T cell: only a cognate Active cell
  // reacts, at once (state and next state).
  void deactivate(int time, Stats& stats) override;
  bool isDead() const override { return state == TCYT_DEAD; }
  bool isDeadNext() override { return nextState == TCYT_DEAD; }
  void print() const override;
  AgentType getAgentType() const override { return AgentType::Tcyt; }
  int getState() const override { return state; }
  Agent* clone() const override { return new Tcyt(*this); }
  void addToSim(const StepContext& context) override;

  // Kills the first macrophage of a random Moore compartment when it is
  // infected or chronically infected.
  void ctlKilling(const StepContext& context, YbGrid& grid, Stats& stats, bool drugsActive);

  int getNextState() const { return nextState; }
  void setState(State s) { state = s; }
  void setNextState(State s) { nextState = s; }
  bool getTNFProducer() const { return TNFProducer; }
  void setTNFProducer(bool on) { TNFProducer = on; }

private:
  Tcyt(const Tcyt&) = default;

  void handleActive(const StepContext& context, int time, YbGrid& grid, Stats& stats, bool drugsActive);
  void handleDownRegulated(int time, YbGrid& grid, Stats& stats);
  // Exhaustion: whether s is the exhausted state, and making next the
  // exhausted state. The legacy edition's cells never tire: it has no such state
  // (agent/tcellexhaustion.cpp in the wings).
  static bool isExhausted(State s);
  static void tire(State& next);
  // What the prologue of a next state needs of the kind.
  static const EffectorKind<State> EFFECTOR_KIND;
  // An active cell that has bound more TGF-beta than
  // Core.Tcell.Tcyt.tgfbDownRegThreshold is down-regulated at once (with
  // TGF-beta dynamics; the legacy edition has none: agent/tgfb.cpp in the wings).
  void tgfbDownRegulation(const StepContext& context, int time);

  State state;
  State nextState;
  bool TNFProducer;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

// The state's name from _tcytStrings; nothing for a value outside the table.
std::ostream& operator<<(std::ostream& os, const Tcyt::State& s);

#endif
