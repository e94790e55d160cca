#ifndef YB_MODEL_AGENT_TGAM_H
#define YB_MODEL_AGENT_TGAM_H

#include "model/agent/tcell.h"
#include "model/core/archivefwd.h"
#include "model/core/edition.h"

#include <iosfwd>

class Mac;

// The IFN-gamma producing T cell. A cognate cell kills infected macrophages
// of its Moore block by Fas/FasL-induced apoptosis, switches STAT1 on in the
// macrophages of its 5 x 5 square while it produces IFN-gamma, divides, can
// be down-regulated by a regulatory T cell, tires after many contacts with
// exposed macrophages and, with Tgam transitions on, turns into a double
// producer and then an induced regulatory cell. A non-cognate cell only ages
// and can die of TNF.
//
// Draws (g_Rand), besides the Tcell ones: construction without
// setFromCognate takes three reals (producer draw u, the IFN-gamma
// probability, the TNF draw v), with it none. An Active or Active Double
// step takes the Fas/FasL real, then the kill's compartment integer; one
// real per macrophage that IFN-gamma reaches; with transitions on, the
// stimulation compartment integer and its real, then the transition real.
//
// Errors: "Unknown Tgam state" (computeNextState, print), "Secretion Function
// - Invalid Tgam State" (secrete), "Tgam - Invalid Macrophage State -
// IFN/STAT1 Activation" (a macrophage state outside 0 ... 8).
class Tgam : public Tcell
{
public:
  // The display copy assigns a cell into its earlier copy of the same class.
  Tgam& operator=(const Tgam&) = default;

  // The legacy edition has no exhausted cells.
  enum State : int
  {
    TGAM_ACTIVE = 0,
    TGAM_DOWN_REGULATED = 1,
    TGAM_ACTIVE_DOUBLE = 2,
    TGAM_INDUCED_REG = 3,
    YB_ROW_IN(SIM, TGAM_EXHAUSTED = 4, )  // the simulator's cells only
    TGAM_DEAD                             // the last one: 4 in the legacy edition, 5 in the simulator
  };
  static constexpr int STATE_COUNT = TGAM_DEAD + 1;
  static const char* const _tgamStrings[STATE_COUNT];

  // setFromCognate: both producer flags are the cognate flag (no draw).
  Tgam(int birth, Pos2D pos, State state, bool cognate, bool setFromCognate);
  // For a cell that a saved state then fills in: Dead, counters -1.
  Tgam();

  void move(YbGrid& grid, int time) override;
  void secrete(YbGrid& grid, const StepSwitches& sw, double dt) override;
  SecretionPlan planSecretion(const YbGrid& grid, bool fixedRates, TgfbrDynamicsMethod tgfbrDynamics,
                              TcellSecretionRecipe& r) const override;
  void computeNextState(const StepContext& context) override;
  void updateState() override { state = nextState; }
  void updateStatistics(Stats& stats) const override;
  void kill() override { state = nextState = TGAM_DEAD; }
  // Down-regulation by a regulatory T cell: only a cognate Active or Active
  // Double cell reacts, at once (state and next state).
  void deactivate(int time, Stats& stats) override;
  bool isDead() const override { return state == TGAM_DEAD; }
  bool isDeadNext() override { return nextState == TGAM_DEAD; }
  void print() const override;
  AgentType getAgentType() const override { return AgentType::Tgam; }
  int getState() const override { return state; }
  Agent* clone() const override { return new Tgam(*this); }
  void addToSim(const StepContext& context) override;

  // Fas/FasL killing of the first macrophage of a random Moore compartment.
  void fasLigandKilling(const StepContext& context, YbGrid& grid, Stats& stats, bool drugsActive);
  // IFN-gamma: STAT1 in the first macrophage of each compartment of the 5 x 5 square.
  void checkIFNStat1(int time, YbGrid& grid, bool m1m2Dynamics);
  // One STAT1 contact at Chebyshev distance 0, 1 or 2 (one real draw).
  void scanAndSetSTAT1(int time, int distance, bool graded, Mac* mac);
  // Antigen presentation and ICOS contact with a random Moore macrophage.
  void checkMacTgamInduced(YbGrid& grid);
  // Whether the cell becomes a double producer in this step.
  bool checkTgamTransition(YbGrid& grid);

  int getNextState() const { return nextState; }
  void setState(State s) { state = s; }
  void setNextState(State s) { nextState = s; }
  int getTransitionTime() const { return transitionTime; }
  void setTransitionTime(int t) { transitionTime = t; }
  int getAntigenStim() const { return AntigenStim; }
  void setAntigenStim(int n) { AntigenStim = n; }
  int getDownRegulated() const { return DownRegulated; }
  void setDownRegulated(int n) { DownRegulated = n; }
  int getICOS() const { return ICOS; }
  void setICOS(int n) { ICOS = n; }
  bool getIFNgProducer() const { return IFNgProducer; }
  void setIFNgProducer(bool on) { IFNgProducer = on; }
  bool getTNFProducer() const { return TNFProducer; }
  void setTNFProducer(bool on) { TNFProducer = on; }

private:
  Tgam(const Tgam&) = default;

  void setProducerFlags(bool setFromCognate);
  void handleActive(const StepContext& context, int time, YbGrid& grid, Stats& stats, bool tgammaTransition,
                    bool m1m2Dynamics, bool drugsActive);
  void handleDownRegulated(int time, YbGrid& grid, Stats& stats);
  void handleActiveDouble(const StepContext& context, int time, YbGrid& grid, Stats& stats, bool m1m2Dynamics,
                          bool drugsActive);
  void handleInducedReg(int time, YbGrid& grid, Stats& stats);
  // Exhaustion: whether s is the exhausted state, and making next the
  // exhausted state. The legacy edition's cells never tire: it has no such state
  // (agent/tcellexhaustion.cpp in the wings).
  static bool isExhausted(State s);
  static void tire(State& next);
  // What the prologue of a next state needs of the kind.
  static const EffectorKind<State> EFFECTOR_KIND;
  // The Fas/FasL draw and IFN-gamma, shared by Active and Active Double.
  void actOnMacrophages(const StepContext& context, int time, YbGrid& grid, Stats& stats, bool m1m2Dynamics,
                        bool drugsActive);

  State state;
  State nextState;
  int transitionTime;
  int AntigenStim;
  int DownRegulated;
  int ICOS;
  bool IFNgProducer;  // saved as "IFN-gProducer"
  bool TNFProducer;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

// The state's name from _tgamStrings; nothing for a value outside the table.
std::ostream& operator<<(std::ostream& os, const Tgam::State& s);

#endif
