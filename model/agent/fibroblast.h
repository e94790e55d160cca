#ifndef YB_MODEL_AGENT_FIBROBLAST_H
#define YB_MODEL_AGENT_FIBROBLAST_H

#include "model/agentbase/agent.h"
#include "model/core/archivefwd.h"
#include "model/core/ode/odebase.h"

#include <iosfwd>
#include <memory>
#include <valarray>

class FibroFunc;

// The tissue fibroblast (AgentType Fibroblast). An active cell binds IL-10
// (and, with the coarse TGF-beta model, TGF-beta), secretes latent TGF-beta,
// divides and may become a myofibroblast, which lays down collagen and in
// time dies. With the TGF-beta receptor equations on, its receptor state is
// stepped by solveMolecularScale (FibroFunc) at every molecular step.
//
// Draws from g_Rand:
//   construction      the Agent's receptor draws only;
//   Active step       the division real only once the time, TGF-beta, IL-10
//                     and TNF tests pass, then the site integer (only when a
//                     site exists); the differentiation real only when it did
//                     not divide and all three differentiation tests hold;
//   Myo step          one real, every step;
//   move              one real always, the candidate draw only when that
//                     real is below Core.Fibroblast.probMove.
//   Equations, secretion and statistics draw nothing.
//
// Two bound TGF-beta totals: the fibroblast's own cumulativeBoundTGFB (the
// receptor equations fill it, the step's tests read it) hides the Agent one
// (which the coarse binding fills). Both are kept.
//
// Errors: "Unknown Fibroblast state" (step, print) and "Secretion Function -
// Invalid Fibroblast State" (secrete) for a state outside the enumeration;
// movement in drug-delivery mode ends with the grid's error.
//
// Ownership: a daughter is owned by the simulation's list of new
// fibroblasts once appended there.
class Fibroblast : public Agent
{
public:
  enum State : int
  {
    FIB_ACTIVE = 0,
    FIB_MYO = 1,
    FIB_DEAD = 2
  };
  static constexpr int NSTATES = 3;

  // For loading a saved state: Dead, never dividing, receptor members at
  // their initial parameters, no draws.
  Fibroblast();
  // Death step Core.Fibroblast.maxAge (the parameter itself), the
  // macrophage receptor values for the Agent draws; a cell born Myo never
  // divides, an Active one may divide from its birth step.
  Fibroblast(int birth, Pos2D pos, State state);
  ~Fibroblast() override;

  using Agent::getDerivFunc;
  using Agent::solveDegradation;
  // The one FibroFunc of all fibroblasts, made on first use.
  virtual FibroFunc* getDerivFunc();

  bool isBig() const override { return true; }
  void move(YbGrid& grid, int time) override;
  void secrete(YbGrid& grid, const StepSwitches& sw, double dt) override;
  void computeNextState(const StepContext& context) override;
  void updateState() override { state = nextState; }
  // NrOfAgents[Fibroblast] and NrOfFibroblasts[state].
  void updateStatistics(Stats& stats) const override;
  void solveDegradation(YbGrid&, double, bool, bool) override {}
  void kill() override { state = nextState = FIB_DEAD; }
  void deactivate(int, Stats&) override {}
  bool isDead() const override { return state == FIB_DEAD; }
  bool isDeadNext() override { return nextState == FIB_DEAD; }
  // "Fibroblast - <birth> - active|myo|dead" on standard output.
  void print() const override;
  AgentType getAgentType() const override { return AgentType::Fibroblast; }
  int getState() const override { return state; }
  // A copy of every member, the intracellular state vector included.
  Agent* clone() const override { return new Fibroblast(*this); }

  // --- The step's parts ------------------------------------------------------
  // The four division tests, the division draw and the site; divides and
  // answers true when all pass.
  bool checkProliferation(const StepContext& context, int time, const YbGrid& grid, Stats& stats);
  // Divides into a daughter at where, appended to the simulation's new
  // fibroblasts.
  void proliferate(const StepContext& context, int time, Pos2D where, Stats& stats);
  void handleActive(int time, YbGrid& grid, Stats& stats, bool proliferated);
  void handleMyo(int time, YbGrid& grid, Stats& stats);
  // Binds min(IL-10, 600 Core.il10BindingRate) of the compartment.
  void bindIL10(YbGrid& grid);
  // An active cell's coarse TGF-beta binding at rate and latent TGF-beta
  // secretion (none under depletion); nothing unless m is TGFB_COARSE.
  void secTGFB(YbGrid& grid, TgfbrDynamicsMethod m, bool tgfbDepletion, double rate, double dt);
  // Appends the cell to the simulation's new fibroblasts.
  void addToSim(const StepContext& context);
  // Birth step time, position where, the next id; then addToSim.
  void updateDaughter(const StepContext& context, int time, Pos2D where);
  // alpha-SMA from the internalised-complex signal (the fibroblast's bound
  // TGF-beta under TGFB_NONE), capped at Core.Fibroblast.maxASMA. Unused by
  // the step.
  void updateASMA(TgfbrDynamicsMethod m);

  // --- Receptor equations ------------------------------------------------------
  // One step of h from t of the 12 equations for this cell (no allocation
  // after the first call). noSynthesis switches TGF-beta synthesis off. The
  // compartment's latent and active TGF-beta and IL-10 are written back by
  // the molecule set rule (layer and both copies).
  void solveMolecularScale(YbGrid& grid, double t, double h, ODESolvers::ODEMethod method, bool noSynthesis);
  // The state vector from the members and the compartment; y must hold 12.
  void writeValarrayFromMembers(YbGrid& grid, std::valarray<double>& y) const;

  // --- Accessors ---------------------------------------------------------------
  State getFibroblastState() const { return state; }
  State getNextState() const { return nextState; }
  int getTimeBecameMyo() const { return timeBecameMyo; }
  int getProliferationTime() const { return proliferationTime; }
  int getDivisionCount() const { return divisionCount; }
  // The fibroblast's own total (the Agent one: Agent::getCumulativeBoundTGFB).
  double getCumulativeBoundTGFB() const { return cumulativeBoundTGFB; }
  double getCumulativeBoundIL10() const { return cumulativeBoundIL10; }
  double getTGFB1R() const { return TGFB1R; }
  double getTGFB1Rint() const { return TGFB1Rint; }
  double getTGFB1R_TGFB1A() const { return TGFB1R_TGFB1A; }
  double getTGFB1R_TGFB1Aint() const { return TGFB1R_TGFB1Aint; }
  double getCumulativeTGFB1R_TGFB1Aint() const { return cumulativeTGFB1R_TGFB1Aint; }
  double getCumulativeASMA() const { return cumulativeASMA; }
  double getIL10int() const { return IL10int; }

protected:
  // Members in saved-state order.
  State state;
  State nextState;
  int timeBecameMyo;
  int proliferationTime;  // -1: never
  int divisionCount;
  double cumulativeBoundTGFB;
  double cumulativeBoundIL10;
  double TGFB1R;
  double TGFB1Rint;
  double TGFB1R_TGFB1A;
  double TGFB1R_TGFB1Aint;
  double cumulativeTGFB1R_TGFB1Aint;
  double cumulativeASMA;
  double IL10int;

private:
  void initReceptors();
  void secreteCollagen(YbGrid& grid, double dt) const;
  // The three differentiation tests of an active cell, in their order.
  bool mayDifferentiate(const YbGrid& grid) const;

  static std::unique_ptr<FibroFunc> deriv;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

// "Active", "Myo", "Dead"; for another value writes nothing and sets badbit.
std::ostream& operator<<(std::ostream& os, const Fibroblast::State& s);

#endif
