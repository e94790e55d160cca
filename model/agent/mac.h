#ifndef YB_MODEL_AGENT_MAC_H
#define YB_MODEL_AGENT_MAC_H

#include "model/agentbase/agent.h"
#include "model/agentbase/macstate.h"
#include "model/agentbase/modelswitches.h"
#include "model/core/archivefwd.h"
#include "model/mtb/nutrients.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

class AntibioticConcentration;
class AntibioticGrid;
class AntibioticSimulationGrid;
class Delivery;
class MtbGroup;
struct SecretionRecipe;

// The macrophage: one cell in one slot of one compartment, with its own
// bacteria, the delivery particles it has taken up, its nutrients, one drug
// amount per drug record, and the NF-kB / STAT1 / STAT3 switches, counters,
// time stamps and gene levels that drive its activation and phenotype.
// Dendritic cells derive from it and report the same agent type.
//
// Ownership: a macrophage owns intMtb, every particle of intDelivery and
// every entry of abxConcentrationList. Copies (the copy constructor, clone,
// deepCopy) copy them deeply, so a copy never holds one of its source's
// objects, also when a copy fails part-way.
//
// Draws (all from g_Rand): construction takes the Agent draws (3 reals, 5
// with NFkB.meanNFkB > 0) first, even when a check then throws, then those of
// the new bacteria group and of each new particle; doNFkB and doSTAT3 one
// real each; move one draw when its period comes round (a real or an integer
// for the destination) and one more real in drug-delivery mode only when the
// admission value is above 0; returnCasCountMoore and disperseDelivery one
// integer per pick (none among one candidate). Secretion, drug consumption
// and dispersal, statistics and the neighbourhood queries draw nothing.
//
// Errors: std::runtime_error naming the operation; the constructor's and
// the state machine's texts are the ones the model reports.
class Mac : public Agent, public MacStateDef
{
public:
  static constexpr int NSTATES = 9;
  // "Resting", "Infected", "Chronically Infected", "Active", "M0", "M1",
  // "M2", "M1M2", "Dead".
  static const char* const _macStrings[NSTATES];

  // For a saved state to fill in: Dead, no bacteria group, counters -1,
  // gene levels and scaling factors -1.0.
  Mac();
  // birthTime, position, state, intracellular bacteria (a real count),
  // initial NFkB and stat1, the run's switches (NF-kB dynamics runs the
  // 12-hour warm-up; the growth-rate randomisation, bacteria as agents and
  // the metabolic table make the bacteria group), the birth step of new bacterium agents, the
  // number of delivery particles to create inside and their birth step, the
  // grid (its drug records give the drug list). Throws, after the Agent
  // draws, when the state does not fit the count (see mac.cpp).
  Mac(int birthTime, Pos2D pos, State state, double intMtbCount, bool NFkB, bool stat1, const ModelSwitches& run,
      int mtbBirthTime, int numDelivery, int deliveryBirthTime, YbGrid& grid);
  // Deep: the group, the particles and the drug entries are copied.
  Mac(const Mac& other);
  Mac& operator=(const Mac&) = delete;
  ~Mac() override;

  // --- Agent operations ----------------------------------------------------
  // One solver per method and system length, shared by macrophages and
  // dendritic cells; n is the length of the system it will step.
  ODESolvers::Stepper* getStepper(ODESolvers::ODEMethod method, int n) override;
  // One layout per switch combination, with the NF-kB block.
  ZereFunc* getDerivFunc(const OdeBlocks& blocks) override;
  bool NFkBCapable() const override { return true; }
  bool isBig() const override { return true; }
  // Chemotactic move once every movement period of the state.
  void move(YbGrid& grid, int time) override;
  void secrete(YbGrid& grid, const StepSwitches& sw, double dt) override;
  // Whether secrete, once called in a step, changes nothing more when called
  // again in that step with the same switches and time step, as long as the
  // compartment's IL-10 keeps Agent::il10FactorIsANumber: deactivated, M0
  // and dead cells and resting ones without NF-kB that hold no particles
  // (without NF-kB dynamics or TGF-beta binding, deactivated cells also
  // with them). Such calls add 0 to the layers, which changes no value.
  virtual bool secretesNothingMore(bool nfkbDynamics, TgfbrDynamicsMethod tgfbrDynamics) const;
  // The later secrete calls of this step as a recipe (after the step's first
  // call, with the same switches): for a cell that holds no particles and is
  // not deactivated, in the resting (with NF-kB), infected, chronically
  // infected or active state, when no receptor model, NF-kB dynamics,
  // TGF-beta binding, depletion or phenotype model runs. False, r untouched,
  // for any other cell or switch.
  bool planSecretion(const YbGrid& grid, bool m1m2Dynamics, SecretionRecipe& r) const;
  void computeNextState(const StepContext& context) override;
  // state = nextState; held particles follow, dead ones are deleted.
  void updateState() override;
  void updateStatistics(Stats& stats) const override;
  using Agent::solveDegradation;
  // The coarse uptake with the cell's own receptor numbers.
  void solveDegradation(YbGrid& grid, double dt, bool tnfrDynamics, bool il10rDynamics) override;
  bool runsOwnSources() const override { return true; }
  // state and nextState become Dead.
  void kill() override;
  // Down-regulation by a regulatory T cell.
  void deactivate(int time, Stats& stats) override;
  bool isDead() const override { return state == MAC_DEAD; }
  bool isDeadNext() override { return nextState == MAC_DEAD; }
  void print() const override;
  AgentType getAgentType() const override { return AgentType::Mac; }
  int getState() const override { return state; }
  Agent* clone() const override;
  // kill(context, grid, 1.0, drugsActive).
  double killInCaseum(const StepContext& context, YbGrid& grid, bool drugsActive) override
  {
    return kill(context, grid, 1.0, drugsActive);
  }

  // 1 to TotalMac[s] (a dendritic cell counts in TotalDCell).
  virtual void incTotalMonocyteStat(Stats& stats, State s) const;
  // 0 for a macrophage, 1 for a dendritic cell.
  virtual int getMonocyteType() const { return 0; }

  // Replaces target's group, drug entries and particles by copies of this
  // macrophage's; the target's plain members are left as they are.
  void deepCopy(Mac* target) const;
  // Becomes what the copy constructor would make of other, reusing this
  // macrophage's storage (mac_assign.cpp): a group of the same plain-count
  // representation and drug entries of the same number take other's values
  // in place; a group of another kind and held particles are replaced by
  // copies. On a failure this macrophage still owns everything it points to
  // (some of it already copied) and the error propagates.
  void assign(const Mac& other);
  // Points the drug entries, every held particle's shells and the entries of
  // the bacterium agents inside at the drug records of the same index (after
  // the simulation has been copied).
  void updateAntibioticConcentrationLists(const std::vector<AntibioticSimulationGrid*>& drugs);

  // --- Signalling ----------------------------------------------------------
  // counterForm selects the counters of the phenotype model over the switch.
  void doNFkB(YbGrid& grid, Stats& stats, int time, bool counterForm, bool tnfrDynamics, bool nfkbDynamics);
  void doSTAT3(YbGrid& grid, int time, bool counterForm, bool il10rDynamics);
  void doSTAT1(YbGrid& grid, int time, bool counterForm);
  // Starts or ends the period of halved TGF-beta secretion that a nearby
  // IFN-gamma T cell causes (neighbours off the grid are not looked at);
  // nothing in the legacy edition, which has no TGF-beta.
  void checkInactiveTGFBSecretionReduction(YbGrid& grid, int time, TgfbrDynamicsMethod tgfbrDynamics);
  // Stores the nine values in this order; no model step uses it.
  void setDeactivationVariables(bool stat1_, bool NFkB_, int stat1Counter_, int stat3Counter_, int nfkbCounter_,
                                int stat1Time_, int stat3Time_, int nfkbTime_, int deactivationTime_);

  // --- Drugs and neighbourhood ---------------------------------------------
  // Uptake by the bacteria (infected states only) and decay over dt seconds.
  void consumeDrugs(double dt);
  // With disperse, a ninth of every drug amount to each compartment of the
  // wrapped Moore block; the amounts become 0.
  void disperseDrugs(YbGrid& grid, bool disperse);
  // Active extracellular bacteria of the wrapped Moore block.
  double getExtMtbInMoore(const YbGrid& grid) const;
  // A random caseated compartment of the wrapped Moore block and how many
  // there are; false (no draw, outputs unchanged) when there is none.
  bool returnCasCountMoore(const YbGrid& grid, Pos2D& where, int& count);
  void printMtbLocations(YbGrid& grid);
  // The drug amounts into the drug records' intracellular and total grids
  // at the macrophage's compartment.
  void updateIntracellularAndTotalGrids();

  // --- Death (virtual: the cells that kill macrophages are tested with stand-ins) ---
  // Next state Dead; drugs and particles dispersed when drugsActive; half of
  // the bacteria dispersed. Returns the bacteria count the dispersal reports.
  virtual double apoptosis(const StepContext& context, YbGrid& grid, bool drugsActive);
  // Disperses the fraction of the bacteria (and with drugsActive the drugs
  // and particles), then kill(). Returns the released count truncated toward
  // zero.
  virtual double kill(const StepContext& context, YbGrid& grid, double fraction, bool drugsActive);
  // Every intracellular bacterium dies, then kill(); returns how many.
  virtual double cleanKill();
  // Every held particle goes back to the grid as a copy on the simulation's
  // queue (external now and next), spread over the nearest compartments that
  // can still take one; intDelivery ends empty. Throws
  // "Mac::disperseDelivery -- There is no space ANYWHERE to add drug delivery
  // particles" when no compartment within reach can.
  void disperseDelivery(const StepContext& context);

  // --- Statistics ----------------------------------------------------------
  void updateMonocyteStatistics(Stats& stats) const;
  // Counts the bacteria of a cell just made and listed in the statistics
  // (the legacy record gathers them at the cells' state update instead).
  void countBacteriaAsNew(Stats& stats) const;

  // --- Read access for the other cells, the engine and the views ------------
  State getNextState() const { return nextState; }
  MtbGroup* getIntMtb() const { return intMtb; }
  const std::vector<Delivery*>& getIntDelivery() const { return intDelivery; }
  const Nutrients& getNutrients() const { return nutrients; }
  Nutrients& getNutrients() { return nutrients; }
  const std::vector<AntibioticConcentration*>& getAbxConcentrationList() const { return abxConcentrationList; }
  std::vector<AntibioticConcentration*>& getAbxConcentrationList() { return abxConcentrationList; }
  bool getNFkB() const { return NFkB; }
  bool getStat1() const { return stat1; }
  bool getStat3() const { return stat3; }
  int getNfkbCounter() const { return nfkbCounter; }
  int getStat1Counter() const { return stat1Counter; }
  int getStat3Counter() const { return stat3Counter; }
  int getActivationTime() const { return activationTime; }
  int getStat1Time() const { return stat1Time; }
  int getNfkbTime() const { return nfkbTime; }
  int getStat3Time() const { return stat3Time; }
  double getStat1Genes() const { return stat1Genes; }
  double getStat3Genes() const { return stat3Genes; }
  double getNfkbGenes() const { return nfkbGenes; }
  double getM1m2ScalingFactorPro() const { return m1m2ScalingFactorPro; }
  double getM1m2ScalingFactorAnti() const { return m1m2ScalingFactorAnti; }
  bool getExposedToMtb() const { return exposedToMtb; }
  int getIntMtbTime() const { return intMtbTime; }
  int getReducedTGFBSecretionEndTimestep() const { return reducedTGFBSecretionEndTimestep; }

  // What IFN-gamma T cells write: the STAT1 stimulation, and the
  // intracellular time they report when they kill the cell.
  void setStat1(bool on) { stat1 = on; }
  void setStat1Counter(int n) { stat1Counter = n; }
  void setStat1Time(int t) { stat1Time = t; }
  void setIntMtbTime(int n) { intMtbTime = n; }

protected:
  // --- The state machine (one handler per state) ------------------------------
  // The handlers read the step's switches from sw (drugs: sw.drugsActive).
  void handleResting(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw);
  void handleInfected(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw);
  void handleChronicallyInfected(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw,
                                 const StepContext& context);
  void handleActivated(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw);
  void handleM0(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw);
  void handleM1(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw);
  void handleM2(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw);
  void handleM1M2(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw);
  bool checkBecomeChronicallyInfected(Stats& stats);
  bool checkBurst(const StepContext& context);
  void checkExposedToMtb(YbGrid& grid);
  void checkBacterialKilling(int time, YbGrid& grid, double probability, Stats& stats, bool useInterpolationLookup,
                             bool randomizeGrowthRate);

  // Steps shared by the handlers.
  // Drugs count as active once dosing has begun (the records exist and the
  // step has reached Drugs.dosageStartTime), or once delivery particles are
  // dosed (DDTS.dosageStartTime in drug-delivery mode).
  static bool drugsActive(const StepContext& context);
  void dispatch(const StepContext& context, YbGrid& grid, Stats& stats, const StepSwitches& sw);
  void dieOfAge(const StepContext& context, YbGrid& grid, Stats& stats, bool drugs);
  void stepWhileDeactivated(const StepContext& context, Stats& stats, bool drugs);
  // Finds a particle, draws, then compares with its uptake probability.
  void attemptDeliveryUptake(YbGrid& grid);
  // STAT1 stays on while its stimulation period runs (switch form).
  void stat1Persistence(int time);
  void activate(int time, Stats& stats);
  // Adds the drug amounts to the records' infected-macrophage averages.
  void addInfectedDrugSums();
  void infectedPhenotypeStep(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw);

  // --- Phenotypes -------------------------------------------------------------
  // The counter form of STAT1 persistence.
  void stat1CounterPersistence(int time);
  // Each level moves by its counter times beta less its degradation, never below 1.0.
  void updateGeneLevels();
  // The position of log10 of the pro/anti ratio between its bounds, from either end.
  void computeScalingFactors();
  // The next phenotype from the three levels (nothing for a cell that dies,
  // is infected or deactivated); throws "Determine Next Mac State - Invalid
  // Macrophage Next State" when no phenotype fits.
  void classifyPhenotype();
  // A strongly polarised cell lives Core.Mac.maxAgeAct steps from now.
  void applyLifespanRule(int time);
  void phenotypeSignalling(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw);
  // The step of M1, M2 and M1M2 alike.
  void handlePolarised(int time, YbGrid& grid, Stats& stats, const StepSwitches& sw);

  // --- Delivery particles ------------------------------------------------------
  double probUptakeCharge(Delivery* d) const;
  double probUptakeLigand(Delivery* d) const;
  double probUptakeSize(Delivery* d) const;
  double probUptake(Delivery* d) const;
  // A particle of the wrapped Moore block (own compartment included) that
  // may be taken up: two integer draws when one is found (none among one).
  bool canUptakeDelivery(YbGrid& grid, Pos2D& where, Delivery*& which);
  // A copy of d into intDelivery; d leaves its slot and turns internal next.
  void uptakeExtDelivery(YbGrid& grid, Delivery* d);
  void addToDeliveryQueue(const StepContext& context, Delivery* d);

  // Members, in saved-state order (macfields.def).
#define YB_MAC_FIELD(savedIn, type, member, newCell, loadedCell) type member;
#define YB_MAC_OWNED(savedIn, type, member) type member;
#include "model/agent/macfields.def"

private:
  // The switches one secretion call passes to its state rules.
  struct SecretionSwitches
  {
    double dt;
    bool tnfrDynamics;
    bool tnfDepletion;
    bool il10rDynamics;
    bool il10Depletion;
    TgfbrDynamicsMethod tgfbrDynamics;
    bool m1m2Dynamics;
    double boundTNFR1;  // estimated TNF-bound TNFR1 before this call's secretion (Active rules)
  };
  // The state rules of secrete; each answers whether the call is counted in
  // the compartment's nSecretions.
  bool secreteFixedRates(YbGrid& grid, const SecretionSwitches& sw);
  bool secreteNFkBDriven(YbGrid& grid, const SecretionSwitches& sw);
  void secreteInfected(YbGrid& grid, const SecretionSwitches& sw);
  // Chemokines, then TNF, at factor f (or the scale s when useScale) plus b.
  void secreteChemokinesAndTNF(YbGrid& grid, const SecretionSwitches& sw, double f, bool useScale, double s, double b);
  void secreteIL10Infected(YbGrid& grid, const SecretionSwitches& sw, double f, bool useScale, double s, double b);
  void secreteIL10Activated(YbGrid& grid, const SecretionSwitches& sw, double rate, bool useScale, double s);
  void secreteIL10ActiveState(YbGrid& grid, const SecretionSwitches& sw);
  void secreteIL10Off(YbGrid& grid, const SecretionSwitches& sw);

  // A compartment within reach (square radius) that can still take one more
  // particle, one integer draw among the nearest ones; false when none.
  bool findDeliverySpace(const StepContext& context, int reach, Pos2D& where) const;
  // Bin trunc(n) of the intracellular histogram, or the last bin with a
  // message on standard error when n is beyond it (nothing without bins).
  void addToIntMtbHistogram(Stats& stats, double n) const;

  // --- Held particles (mac_delivery.cpp) ---------------------------------------
  void createHeldParticles(int n, int birthTime, YbGrid& grid);
  static void deleteParticles(std::vector<Delivery*>& list);
  // Appends a copy of each particle of from to to (the copies made so far
  // stay in to when one fails).
  static void cloneParticles(const std::vector<Delivery*>& from, std::vector<Delivery*>& to);
  void repointParticles(const std::vector<AntibioticSimulationGrid*>& drugs);
  // Release of every held particle's drug into the cell (DDTS.releaseType).
  void releaseParticleDrugs(double dt);
  void stepHeldParticles(const StepContext& context);
  // Commits their states, moves them with the cell, deletes the dead ones.
  void updateHeldParticles();
  void countHeldParticles(Stats& stats) const;

  // Deletes the group, the particles and the drug entries and empties the lists.
  void freeOwned();
  // assign's part for the group, the drug entries and the particles.
  void assignOwned(const Mac& other);
  // Copies of the source's group, particles and drug entries into the
  // (empty) lists given; on failure everything made so far is freed.
  static void copyOwned(const Mac& source, MtbGroup*& group, std::vector<Delivery*>& particles,
                        std::vector<AntibioticConcentration*>& drugs);
  void checkConstruction(State s, double count, bool mtbAsAgents) const;
  void createIntMtb(double count, bool randomizeGrowthRate, bool mtbAsAgents, bool useFba, int mtbBirthTime,
                    YbGrid& grid);
  int movementPeriod() const;

  // --- What the editions do differently (agent/mac_tgfb.cpp and
  // agent/mac_bacteria.cpp in the wings) -----------------------------------
  // TGF-beta: bound to the cell and secreted inactive (halved while a nearby
  // IFN-gamma T cell reduces it), it lowers the killing of extracellular
  // bacteria by a resting cell (the factor on Core.Mac.probKillExtMtbRest).
  // The legacy edition has no TGF-beta: nothing secreted, the factor 1.
  void secreteTGFB(YbGrid& grid, const StepSwitches& sw, double dt);
  double restingKillFactor() const;
  // The drug entries' kind: a dendritic cell's own, else a macrophage's (the
  // legacy edition has no dendritic cells).
  AgentType concentrationListType() const;
  // Adds the drug bound to the epithelium at plain index i of g to amount,
  // the drug in a compartment of that volume (the legacy edition binds none
  // there).
  static void addEpithelialBound(double& amount, const AntibioticGrid& g, std::size_t i, double volume);
  // The bacteria's efflux pumps under the drugs, the resistant and efflux
  // counts, and the statistics of the bacteria by the cell's state s (the
  // legacy edition's bacteria never turn resistant nor pump drugs out, and
  // its record keeps no counts by state).
  void updateEffluxPumps(bool drugsActive, int time);
  void countResistantAndEfflux() const;
  void countIntMtbByState(Stats& stats, int s, double n) const;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
  // After loading (its state wing): a legacy state keeps no group
  // locations, so the bacteria the macrophage holds become intracellular.
  void completeOwnLoad();
};

// Writes the state's name from Mac::_macStrings (nothing outside 0 ... 8).
std::ostream& operator<<(std::ostream& os, const Mac::State& s);

#endif
