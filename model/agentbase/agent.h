#ifndef YB_MODEL_AGENTBASE_AGENT_H
#define YB_MODEL_AGENTBASE_AGENT_H

#include "model/agentbase/coarseuptake.h"
#include "model/agentbase/odeblocks.h"
#include "model/agentbase/stepswitches.h"
#include "model/agentbase/tgfbrdynamicsmethod.h"
#include "model/core/agenttype.h"
#include "model/core/archivefwd.h"
#include "model/core/grid2d.h"
#include "model/core/ode/odebase.h"
#include "model/core/pos2d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <valarray>

class YbGrid;
struct StepContext;
class Stats;
class ZereFunc;

// Abstract base of everything that occupies an agent slot of the grid: the
// cells, the bacterium agents and the drug-delivery particles. It holds what
// they share (identity, times, position, the receptor and intracellular state
// that the molecular-scale equations work on) and the behaviour several kinds
// share: the receptor draws at construction, the choice of a movement
// destination and of a daughter's compartment, leaving the lung, secretion,
// binding and uptake, and the named property table.
//
// Draw order is behaviour: a full construction takes three real draws from
// g_Rand (five when NFkB.meanNFkB > 0), a move proposal exactly one draw, a
// proliferation site one integer draw and only when there is a candidate.
class Agent
{
public:
  // Free slots left in a compartment after the daughters already placed
  // there, keyed by compartment (the caller owns and clears it).
  typedef std::map<Pos2D, int> ProliferationMap;

  // For an agent that a saved state then fills in.
  Agent();
  // Takes the next id and draws the receptor numbers (see the .cpp).
  // A range of 0 gives the mean (after the draw); a negative range throws.
  Agent(int birthTime, int deathTime, Pos2D pos, double meanTNFR1, double rangeTNFR1, double meanTNFR2,
        double rangeTNFR2, double kSynth, double kTACE, double meanIL10R, double rangeIL10R);
  Agent(const Agent&) = default;
  Agent& operator=(const Agent&) = default;

  // Virtual operations, in their fixed slot order.
  virtual ~Agent();
  // The shared fixed-step solver and derivative object of the classes that
  // keep none of their own (the intracellular equations).
  virtual ODESolvers::Stepper* getStepper(ODESolvers::ODEMethod method, int n);
  virtual ZereFunc* getDerivFunc(const OdeBlocks& blocks);
  virtual bool NFkBCapable() const { return false; }
  // Big agents (macrophages, fibroblasts) exclude each other from a compartment.
  virtual bool isBig() const { return false; }
  virtual void move(YbGrid& grid, int time) = 0;
  virtual void secrete(YbGrid& grid, const StepSwitches& sw, double dt) = 0;
  virtual void computeNextState(const StepContext& context) = 0;
  virtual void updateState() = 0;
  virtual void updateStatistics(Stats& stats) const = 0;
  virtual void solveDegradation(YbGrid& grid, double dt, bool tnfrDynamics, bool il10rDynamics) = 0;
  // Coarse-grained uptake of TNF and IL-10 by nTNFR1, nTNFR2 and nIL10R
  // receptors, for the receptor kinds whose equations are off.
  virtual void solveDegradation(YbGrid& grid, double dt, bool tnfrDynamics, bool il10rDynamics, double nTNFR1,
                                double nTNFR2, double nIL10R);
  // Michaelis-Menten oxygen uptake, floored at 0.
  virtual void consumeO2(YbGrid& grid, double dt);
  // Whether secrete and the four-argument solveDegradation are those of the
  // model's own cell class (macrophage, T cell), so that a step may replay
  // their later calls from numbers it reads once. A class that overrides
  // either answers false.
  virtual bool runsOwnSources() const { return false; }
  virtual void kill() = 0;
  virtual void deactivate(int time, Stats& stats) = 0;
  virtual bool isDead() const = 0;
  virtual bool isDeadNext() = 0;
  virtual void print() const = 0;
  virtual AgentType getAgentType() const = 0;
  virtual int getState() const = 0;
  virtual Agent* clone() const = 0;
  // Killed as its compartment turns to caseum (drugsActive: the drugs are
  // being dosed): kill(); a macrophage releases its bacteria too and answers
  // the count released, every other kind 0.
  virtual double killInCaseum(const StepContext& context, YbGrid& grid, bool drugsActive);

  // Marks the agent as gone from the lung, clears its slot in the
  // context's grid (if it holds one) and takes it off the grid.
  void exit(const StepContext& context);

  // A uniformly random compartment of the Moore block, own one included
  // (one integer draw).
  Pos2D moveAgent(YbGrid& grid) const;
  // The chemokines and the attractant a kind of cell senses when it moves.
  struct Sensed
  {
    bool ccl2 = false;
    bool ccl5 = false;
    bool cxcl9 = false;
    bool macAttractant = false;
  };
  // The chemotactic proposal: the compartment of getDestinationOrdinal.
  Pos2D moveAgent(YbGrid& grid, const Sensed& sensed, double bonusFactor) const;
  // Moore ordinal 0..8 weighted by the sensed chemokines and the attractant;
  // a uniform ordinal when no weight remains. 9 only through rounding (it
  // names the same compartment as 0). Exactly one draw.
  int getDestinationOrdinal(const YbGrid& grid, const Sensed& sensed, double bonusFactor) const;

  // Puts the agent into a slot of dest's compartment and takes it out of its
  // old slot, but only when the grid accepts it at dest: on a refusal the
  // agent keeps its slot and its position. leaveFirst lets the grid's rules
  // judge dest without the mover itself (which matters when dest is its own
  // compartment). Answers whether the agent moved.
  bool moveTo(YbGrid& grid, const Pos2D& dest, bool leaveFirst);

  // Chooses a compartment of the Moore block for a daughter that needs
  // slotsNeeded slots, reserving them in taken. False (no draw, nothing
  // changed) when no compartment qualifies.
  bool getProliferationLocation(const YbGrid& grid, int slotsNeeded, ProliferationMap& taken, Pos2D& location) const;

  static constexpr int PROPERTY_COUNT = 1
#define YB_AGENT_NUMBER(edition, savedIn, member, saved, block, index, description) YB_ROW_IN(edition, +1)
#define YB_AGENT_ODE_LAYER(edition, block, index, Name)
#include "model/agentbase/agentnumbers.def"
      ;
  // Calls visitor.visit(name, value, description) for the properties in
  // table order: the receptor, NF-kB and drug doubles (agentnumbers.def),
  // then "DistanceFromCenter".
  template <class Visitor>
  void visitProperties(Visitor& visitor) const;

  // The compartment of Moore ordinal k around p on a grid of size dim,
  // wrapped at every edge; k = 4 is p itself.
  static Pos2D mooreNeighbour(const Pos2D& dim, const Pos2D& p, int k)
  {
    const int dx = ((k / 3) % 3) - 1;
    const int dy = (k % 3) - 1;
    return Pos2D((p.x + dx + dim.x) % dim.x, (p.y + dy + dim.y) % dim.y);
  }

  // Secretion and binding into the compartment of pos (every caller passes
  // its own position); the rate outputs are the agent's own rate members.
  void secTNF(YbGrid& grid, double dt, double level, Pos2D pos, bool tnfrDynamics, bool tnfDepletion, double kSynthBase,
              double kRNABase, double rate, double& kmRNAOut, double& kSynthOut, TgfbrDynamicsMethod tgfbrDynamics,
              bool nfkbDriven, double nfkbLevel, double extra);
  void secIL10(YbGrid& grid, double dt, double level, Pos2D pos, bool il10rDynamics, bool il10Depletion,
               double kISynthBase, double rate, double& kISynthOut, bool nfkbDriven, double nfkbLevel, double extra);
  void secChemokines(YbGrid& grid, double dt, double level, Pos2D pos, double rateCCL2, double rateCCL5,
                     double rateCXCL9, bool nfkbDriven, double nfkbLevel, double extra);
  void secNFkB(double chemBase, double tnfBase, double chemTNFBase, double& c1rChemOut, double& c1rTNFOut,
               double& c1rrChemTNFOut, bool nfkbDriven, double nfkbLevel, double extra);
#if !YB_LEGACY
  void bindTGFB(YbGrid& grid, double bindingRate, double dt);
#endif
  // Whether secTNF's IL-10 factor at this IL-10 level is a number in [0, 1]:
  // IL-10 0, or finite and positive with linkIsFinite (il10LinkIsFinite).
  // Then a release of nothing stays nothing.
  static bool il10FactorIsANumber(double il10, bool linkIsFinite)
  {
    return il10 == 0 || (linkIsFinite && il10 > 0 && std::isfinite(il10));
  }
  // secTNF's factor on a release at this IL-10 level: 1 when the level is 0,
  // or when nothing is released and the factor is a number anyway (resting
  // cells then skip two transcendental calls, 200 times a step per cell).
  static double il10ReleaseFactor(double il10, double released, bool linkIsFinite, double logAlpha, double logBeta)
  {
    if (il10 != 0 && (released != 0 || !il10FactorIsANumber(il10, linkIsFinite)))
      return 1 / (std::exp((std::log10(il10) + logAlpha) / logBeta) + 1);
    return 1;
  }
  // Core.LinkLogAlpha and Core.LinkLogBeta finite, the beta other than 0.
  static bool il10LinkIsFinite();

  // The parameters of the coarse uptake (coarseuptake.h).
  typedef coarseuptake::Rates UptakeRates;
  static UptakeRates uptakeRates();
  // What the coarse uptake over dt takes of t > 0 TNF (of il10 > 0 IL-10):
  // the estimate, at most what is there (coarseuptake.h).
  template <class D>
  static D tnfUptake(D t, D nTNFR1, D nTNFR2, double dt, const UptakeRates& r)
  {
    return coarseuptake::tnf(t, nTNFR1, nTNFR2, dt, r);
  }
  template <class D>
  static D il10Uptake(D il10, D nIL10R, double dt, const UptakeRates& r)
  {
    return coarseuptake::il10(il10, nIL10R, dt, r);
  }

  // Plain accessors.
  std::uint64_t getID() const
  {
    return id;
  }
  int getBirthTime() const
  {
    return birthTime;
  }
  int getDeathTime() const
  {
    return deathTime;
  }
  const Pos2D& getPosition() const
  {
    return pos;
  }
  void setPosition(const Pos2D& p)
  {
    pos = p;
  }
  int getDeactivationTime() const
  {
    return deactivationTime;
  }
  bool getTrackMolecularDynamics() const
  {
    return trackMolecularDynamics;
  }
  void setTrackMolecularDynamics(bool track)
  {
    trackMolecularDynamics = track;
  }
  bool getExitedZere() const
  {
    return exitedZere;
  }
  bool getMolecularScaleSolved() const
  {
    return molecularScaleSolved;
  }
  void setMolecularScaleSolved(bool solved)
  {
    molecularScaleSolved = solved;
  }
  double getCumulativeBoundTGFB() const
  {
    return cumulativeBoundTGFB;
  }
  double getSurfTNFR1() const
  {
    return surfTNFR1;
  }
  double getSurfTNFR2() const
  {
    return surfTNFR2;
  }
  double getSurfIL10R() const
  {
    return surfIL10R;
  }
  double getSurfBoundTNFR1() const
  {
    return surfBoundTNFR1;
  }
  double getSurfBoundIL10R() const
  {
    return surfBoundIL10R;
  }
  double getM1M2Ratio() const
  {
    return M1M2Ratio;
  }
  void setM1M2Ratio(double ratio)
  {
    M1M2Ratio = ratio;
  }
  double getLastTimestep() const
  {
    return _lasttimestep;
  }
  void setLastTimestep(double h)
  {
    _lasttimestep = h;
  }
  std::valarray<double>& getOdeState()
  {
    return odeState;
  }
  const std::valarray<double>& getOdeState() const
  {
    return odeState;
  }

  // --- Intracellular system: integration and signalling outcomes ----------
  // (agent_molecular.cpp; the equations and their layouts are ZereFunc's)

  // Fixed-step molecular step over [t, t + dt]: the state is copied in from
  // the agent and its compartment, stepped once (NFkB.NFkBTimeCoefficient
  // times by dt / n for an NF-kB capable cell with NF-kB dynamics) and
  // written back.
  // The blocks are sw.odeBlocks(); the TNF depletion reaches the equations.
  void solveMolecularScale(YbGrid& grid, double t, double dt, ODESolvers::ODEMethod method, const StepSwitches& sw);
  // Error-controlled step over [t, t + dt], together with the other agent
  // of the compartment's first two slots when there is one; marks the
  // agents it solved (molecularScaleSolved).
  void solveMolecularScaleAdaptive(YbGrid& grid, double t, double dt, ODESolvers::ODEMethod method,
                                   const OdeBlocks& blocks);
  void adaptiveODE(YbGrid& grid, double t, double dt, ODESolvers::ODEMethod method, const OdeBlocks& blocks);
  // Throws std::runtime_error, writing nothing back, when a step is rejected
  // 1000 times in a row (a state or error that is not a number counts as a
  // rejection) or 10000 steps do not reach t + dt.
  void adaptiveODE2Cell(Agent* partner, YbGrid& grid, double t, double dt, ODESolvers::ODEMethod method,
                        const OdeBlocks& blocks);

  // One explicit Euler step of the resting NF-kB dynamics, on the members:
  // the IKK module and the transcripts and proteins from chemt on are held.
  void solveNFkBODEsEquilibrium(double dt);
  // Twelve hours of resting NF-kB dynamics for a new macrophage:
  // NFkB.NFkBTimeCoefficient x 7200 steps of 6 / NFkB.NFkBTimeCoefficient s.
  void warmUpNFkB();

  double getSignalingBoundTNFR1(YbGrid& grid, bool tnfrDynamics) const;
  // Each outcome takes exactly one real draw from g_Rand, whatever its
  // threshold test gives.
  bool TNFinducedApoptosis(YbGrid& grid, bool tnfrDynamics, bool nfkbDynamics) const;
  bool TNFinducedNFkB(YbGrid& grid, bool tnfrDynamics, bool nfkbDynamics) const;
  bool IL10inducedSTAT3(YbGrid& grid, bool il10rDynamics) const;
  // IL-10 inhibition of a TNF mRNA rate, from rate towards basal; a rate of
  // 0 or less is left as it is.
  void calcIkmRNA(YbGrid& grid, double& rate, double basal, bool il10rDynamics) const;

  // Copies between the agent (with its compartment) and a state vector of
  // f.dim() entries; entries of absent blocks are not touched. The copy out
  // also derives normalizedACT and normalizedIAP and exports the chemokine.
  void writeValarrayFromMembers(YbGrid& grid, std::valarray<double>& y, ZereFunc& f) const;
  void writeMembersFromValarray(YbGrid& grid, const std::valarray<double>& y, ZereFunc& f);
  // The blocks of the state vector (agentnumbers.def places each number).
  enum class OdeBlock
  {
    NONE,
    TNFR,
    IL10R,
    NFKB,
    ETAN,
    IFX
  };
  // --- end of the intracellular system ------------------------------------

  // The id the next full construction takes (saved as "nextID").
  static std::uint64_t _nextID;
  // The grid centre for "DistanceFromCenter" (saved as "center").
  static Pos2D _center;

protected:
  // The intracellular equations read and write the rate and state members.
  friend class ZereFunc;

  std::uint64_t id;
  int birthTime;
  int deathTime;
  Pos2D pos;
  int deactivationTime;
  bool trackMolecularDynamics;
  bool exitedZere;

  // The receptor, NF-kB and drug doubles of agentnumbers.def: one contiguous
  // run in its order (the property table and the saved state walk them so).
#define YB_AGENT_NUMBER(edition, savedIn, member, saved, block, index, description) \
  YB_ROW_IN(edition, double member = 0;)
#define YB_AGENT_ODE_LAYER(edition, block, index, Name)
#include "model/agentbase/agentnumbers.def"

  bool molecularScaleSolved;       // not saved
  double _lasttimestep;            // the adaptive integrator's next trial step, s
  std::valarray<double> odeState;  // not saved

  // The level of a fixed-rate TNF release: bound TGF-beta (with TGF-beta
  // dynamics) lowers it down to half, never further. The legacy edition has
  // no TGF-beta: the level itself (agent/tgfb.cpp in the wings).
  double tgfbLimitedLevel(double level, TgfbrDynamicsMethod tgfbrDynamics) const;

  // The numbers of block B to (from) the block's entries v (agent_molecular.cpp).
  template <OdeBlock B>
  void numbersInto(double* v) const;
  template <OdeBlock B>
  void numbersFrom(const double* v);

  // Calls visitor.visit(name, value, description) for the doubles of
  // agentnumbers.def that this edition's saved state holds (their savedIn
  // column), in table order; the derived distance is no member and never
  // saved.
  template <class Visitor>
  void visitSavedNumbers(Visitor& visitor) const;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
  // This edition's own elements, after trackMolecularDynamics (its state
  // wing): the simulator's exitedZere, nothing in the legacy edition.
  template <class Archive>
  void serializeOwn(Archive& ar);
};

template <class Visitor>
void Agent::visitSavedNumbers(Visitor& visitor) const
{
#define YB_AGENT_NUMBER(edition, savedIn, member, saved, block, index, description) \
  YB_ROW_IN(edition, YB_ROW_IN(savedIn, visitor.visit(saved, member, description);))
#define YB_AGENT_ODE_LAYER(edition, block, index, Name)
#include "model/agentbase/agentnumbers.def"
}

template <class Visitor>
void Agent::visitProperties(Visitor& visitor) const
{
#define YB_AGENT_NUMBER(edition, savedIn, member, saved, block, index, description) \
  YB_ROW_IN(edition, visitor.visit(saved, member, description);)
#define YB_AGENT_ODE_LAYER(edition, block, index, Name)
#include "model/agentbase/agentnumbers.def"
  // Differences are taken as ints before the conversion.
  const int dx = pos.x - _center.x;
  const int dy = pos.y - _center.y;
  const double distance =
      std::sqrt(static_cast<double>(dx) * static_cast<double>(dx) + static_cast<double>(dy) * static_cast<double>(dy));
  visitor.visit("DistanceFromCenter", distance, "Distance from the grid center");
}

#endif
