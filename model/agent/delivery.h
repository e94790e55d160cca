#ifndef YB_MODEL_AGENT_DELIVERY_H
#define YB_MODEL_AGENT_DELIVERY_H

#include "model/agentbase/agent.h"
#include "model/core/archivefwd.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <valarray>
#include <vector>

class AntibioticConcentration;
class AntibioticSimulationGrid;

// A drug-delivery particle (AgentType Delivery): a small sphere loaded with
// every drug of the model, on the grid (external), inside a macrophage
// (internal), or standing for the particles of the lung outside the grid.
// It releases its drugs by surface erosion (release type 1), diffusion
// through its shells (2) or bulk erosion (3), and dies once degraded.
//
// Shells: spherical layers of thickness _gridSize, shell 0 the innermost;
// each holds one AntibioticConcentration per drug record, in drug order,
// whose _concentration is drug mass per um^3. Two lists of the same shape:
// the current shells and the buffer the diffusion step writes, swapped by
// pointer after each step.
//
// Draws from g_Rand:
//   construction  the Agent's receptor reals, then one real for the diameter
//                 (also when DDTS.particleSizeDev is 0);
//   move          moveAgent's integer, always; one real only when the
//                 movement period allows a move and the entry probability is
//                 above 0.
//   Release, next state and statistics draw nothing.
//
// Errors (std::runtime_error): "Trying to degrade a DEAD Delivery -- This
// shouldn't happen", "Invalid Delivery State", "DELIVERY_DEAD/INT -
// Attempting to move", "Invalid Delivery State - Move Function", "Unknown
// Delivery state", "Invalid Delivery Release Type - Secrete Ext" / "- Secrete
// Into Mac" / "- Secrete Into Zere", "Invalid location flag - Release Diff
// Control", "Invalid diffusivity flag - Release Diff Control"; a shell or drug
// list shorter than the drug count, std::out_of_range.
//
// Ownership: the particle owns both shell lists, every shell and every
// entry in them; a copy shares none of them. Entries point at drug records
// they do not own.
class Delivery : public Agent
{
public:
  enum State : int
  {
    DELIVERY_EXT = 0,
    DELIVERY_INT = 1,
    DELIVERY_DEAD = 2
  };
  static constexpr int NSTATES = 3;
  // Short names of the states: "Ext", "Int", "Dead".
  static const char* const _deliveryStrings[NSTATES];

  // The diffusivity the shell diffusion uses (of the drug record).
  enum DeliveryDiffusivity : int
  {
    DIFFUSIVITY_MATRIX = 0,         // _ddts_diff_diffusivity
    DIFFUSIVITY_INTRACELLULAR = 1,  // _ddts_diff_intDiffusivity
    DIFFUSIVITY_BULK = 2            // _ddts_bulk_diffusivity
  };
  // Where the drug released by the shell diffusion goes, which sets the
  // concentration outside the outermost shell.
  enum DeliveryLocation : int
  {
    LOCATION_GRID = 0,     // the particle's compartment
    LOCATION_MAC = 1,      // the macrophage holding it
    LOCATION_ZERE = 2,     // the lung tissue compartment
    LOCATION_ZERE_MAC = 3  // the lung macrophage compartment
  };

  typedef std::vector<AntibioticConcentration*> AbxConcList;      // one shell
  typedef std::vector<AbxConcList*> DeliveryIntervalAbxConcList;  // shells, innermost first

  // For the saved-state reader: every member 0, _degStatus 1, two empty
  // shell lists, no draws.
  Delivery();
  // A loaded particle born at time at pos (see the draws above): diameter
  // uniform in DDTS.particleSize -/+ DDTS.particleSizeDev; one shell under
  // release type 1, else DDTS.numDis shells (none below 1) in each list,
  // every entry holding the drug's load spread over the whole sphere.
  Delivery(int time, Pos2D pos, State state, YbGrid& grid);
  // Deep: the Agent part and every member, and new copies of both shell lists.
  Delivery(const Delivery& other);
  Delivery& operator=(const Delivery&) = delete;
  ~Delivery() override;

  // --- Agent operations ------------------------------------------------------
  // An external particle on the grid: may move every movement period (see
  // movementPeriod) into a compartment of its Moore block with the grid's
  // entry probability, never into caseum.
  void move(YbGrid& grid, int time) override;
  // Release of one interval dt into the particle's compartment.
  void secrete(YbGrid& grid, const StepSwitches& sw, double dt) override;
  // Degrades a type-2 particle, then marks it dead when its degradation
  // status or its diameter is below DDTS.degCutOff.
  void computeNextState(const StepContext& context) override;
  void updateState() override { _state = _nextState; }
  // NrOfAgents[Delivery]; NrOfDelivery[state] unless dead.
  void updateStatistics(Stats& stats) const override;
  void solveDegradation(YbGrid&, double, bool, bool) override {}
  using Agent::solveDegradation;
  void kill() override {}
  void deactivate(int, Stats&) override {}
  bool isDead() const override { return _state == DELIVERY_DEAD; }
  bool isDeadNext() override { return _nextState == DELIVERY_DEAD; }
  // "Delivery - <birth> - External|Internal|Decayed" on standard output.
  void print() const override;
  AgentType getAgentType() const override { return AgentType::Delivery; }
  int getState() const override { return _state; }
  Agent* clone() const override { return new Delivery(*this); }

  // --- Particle operations -------------------------------------------------
  // _degStatus times exp(-600 DDTS.Diff.particleDeg), one agent step.
  void degrade();
  // The next-state rule of an external / internal particle (the arguments
  // are not used).
  void handleExt(int time, YbGrid& grid, Stats& stats, bool a, bool b, bool c);
  void handleInt(int time, YbGrid& grid, Stats& stats, bool a, bool b, bool c);
  // Agent steps between moves: floor(0.002^2 / (4 DDTS.diffusivityParticle
  // 0.2 / DDTS.particleSize) / 600), at least 1; 0 (never moves) for a
  // diffusivity of 0 or below.
  static double movementPeriod();
  // Drug mass (mg) still in the current shells, per drug.
  std::vector<double> getMassRemainVec() const;

  // Shell lists.
  void defineDeliveryIntervalAbxConcList(DeliveryIntervalAbxConcList* list, int n, YbGrid& grid);
  static void deleteDeliveryIntervalAbxConcList(DeliveryIntervalAbxConcList* list);
  void cloneDeliveryIntervalAbxConcList(const DeliveryIntervalAbxConcList* from, DeliveryIntervalAbxConcList* to) const;
  // New current and next lists copying those of from (the old ones are freed).
  void cloneDeliveryIntervalLists(const Delivery& from);
  // Re-point every entry at records[drug index]; a shell of another length
  // prints the size message and throws "Fatal error".
  void updateDeliveryIntervalAbxConcList(const std::vector<AntibioticSimulationGrid*>& records,
                                         DeliveryIntervalAbxConcList* list);
  void updateAllDeliveryIntervalAbxConcList(const std::vector<AntibioticSimulationGrid*>& records);
  void displayDeliveryIntervalAbxConcList(const std::string& label, const DeliveryIntervalAbxConcList& list) const;

  // --- Release (delivery_release.cpp) ----------------------------------------
  // Into the macrophage's drug list: surface erosion over dtSurf (the
  // macrophage's entries carry the load and the clock), the other kinetics
  // over dtDiff.
  void secreteIntoMac(double dtSurf, double dtDiff, std::vector<AntibioticConcentration*>& macDrugs);
  // Into the drug records' lung compartments, scaled by the number of
  // particles this one stands for: tissue for an external particle, lung
  // macrophages otherwise.
  void secreteIntoZere(double dtSurf, double dtDiff);
  // Surface erosion of one drug over dt; the mass released (0 in the lag
  // phase and once fully eroded). Sets _currSize from the clock on entry.
  double releaseSurfErosControl(double dt, double loadMass, double& currentLoadMass, double& releaseTime,
                                double& releasedTotal);
  // One explicit step dt of diffusion through the shells into location;
  // released[j] = the mass of drug j that left. Swaps the shell lists.
  void releaseDiffControl(double dt, DeliveryDiffusivity diffusivity, DeliveryLocation location,
                          std::vector<AntibioticConcentration*>& outside, std::valarray<double>& released);
  // The same step, then degradation over dt; once degraded (DDTS.degCutOff
  // above _degStatus) everything left is released and the shells emptied.
  // A particle degraded before the call releases nothing and is not changed.
  void releaseBulkErosControl(double dt, DeliveryDiffusivity diffusivity, DeliveryLocation location,
                              std::vector<AntibioticConcentration*>& outside, std::valarray<double>& released);
  // Deposits of a mass m (mg) of entry's drug.
  void setNewExtAbx(AntibioticConcentration& entry, double m);         // the particle's compartment
  void setNewIntAbx(AntibioticConcentration& entry, double m);         // a macrophage's entry
  void setNewIntMacCompAbx(AntibioticConcentration& entry, double m);  // lung macrophages, x _numIntDelivery
  void setNewZereCompAbx(AntibioticConcentration& entry, double m);    // lung tissue, x _numExtDelivery

  // --- Access --------------------------------------------------------------
  State getNextState() const { return _nextState; }
  // Both state and next state (a macrophage's uptake, the loader).
  void setState(State s) { _state = _nextState = s; }
  void setNextState(State s) { _nextState = s; }
  double getSize() const { return _size; }
  double getCurrSize() const { return _currSize; }
  void setCurrSize(double s) { _currSize = s; }
  double getCharge() const { return _charge; }
  double getDegStatus() const { return _degStatus; }
  void setDegStatus(double d) { _degStatus = d; }
  double getTargetLigand() const { return _targetLigand; }
  int getReleaseType() const { return _releaseType; }
  void setReleaseType(int t) { _releaseType = t; }
  DeliveryIntervalAbxConcList* getCurrentDeliveryIntervalAbxConcList() { return _pCurrentDeliveryIntervalAbxConcList; }
  const DeliveryIntervalAbxConcList* getCurrentDeliveryIntervalAbxConcList() const
  {
    return _pCurrentDeliveryIntervalAbxConcList;
  }
  DeliveryIntervalAbxConcList* getNextDeliveryIntervalAbxConcList() { return _pNextDeliveryIntervalAbxConcList; }
  const DeliveryIntervalAbxConcList* getNextDeliveryIntervalAbxConcList() const
  {
    return _pNextDeliveryIntervalAbxConcList;
  }
  double getGridSize() const { return _gridSize; }
  double getNumIntDelivery() const { return _numIntDelivery; }
  void setNumIntDelivery(double n) { _numIntDelivery = n; }
  double getNumExtDelivery() const { return _numExtDelivery; }
  void setNumExtDelivery(double n) { _numExtDelivery = n; }

private:
  // The next-state rule of a live particle.
  void nextStateOfLive();
  // Volume (um^3) of shell i, 1 the innermost.
  double shellVolume(int i) const;
  // Drug j's mass in the current shells.
  double massRemain(std::size_t j) const;
  // Sizes _released for the drugs of the innermost current shell, all 0;
  // false (nothing to release) without shells.
  bool prepareRelease();
  // Surface erosion over the entries of list (innermost shell or a
  // macrophage's list), each released mass deposited by deposit.
  void surfaceErosion(double dt, AbxConcList& list, void (Delivery::*deposit)(AntibioticConcentration&, double));
  // The deposit of every drug's released mass, into the drug of shellEntries[j].
  void depositReleased(const AbxConcList& entries, void (Delivery::*deposit)(AntibioticConcentration&, double));
  double outsideConcentration(DeliveryLocation location, const AntibioticSimulationGrid& record,
                              const std::vector<AntibioticConcentration*>& outside, std::size_t j) const;
  static double shellDiffusivity(DeliveryDiffusivity diffusivity, const AntibioticSimulationGrid& record);

  State _state;
  State _nextState;
  double _size;          // diameter drawn at creation, um
  double _currSize;      // diameter left by surface erosion, um
  double _charge;        // DDTS.particleCharge
  double _degStatus;     // 1 at creation, lowered by degradation
  double _targetLigand;  // DDTS.targetingLigand
  int _releaseType;      // 1 surface erosion, 2 diffusion, 3 bulk erosion
  DeliveryIntervalAbxConcList* _pCurrentDeliveryIntervalAbxConcList;
  DeliveryIntervalAbxConcList* _pNextDeliveryIntervalAbxConcList;
  double _gridSize;        // shell thickness, um
  double _numIntDelivery;  // particles stood for inside lung macrophages
  double _numExtDelivery;  // particles stood for in lung tissue

  // Work vectors of the release, kept so that a call allocates nothing.
  std::valarray<double> _released;
  std::valarray<double> _before;
  std::valarray<double> _after;
  std::vector<AntibioticConcentration*> _noOutside;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

// The short name of the state; nothing, and the stream marked bad, for a
// value outside the enumeration.
std::ostream& operator<<(std::ostream& os, const Delivery::State& state);

#endif
