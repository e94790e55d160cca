#ifndef YB_MODEL_ENGINE_YBSIMULATION_H
#define YB_MODEL_ENGINE_YBSIMULATION_H

#include "model/agent/secretionrecipe.h"
#include "model/agent/tcellsecretionrecipe.h"
#include "model/agentbase/modelswitches.h"
#include "model/agentbase/stepcontext.h"
#include "model/agentbase/stepswitches.h"
#include "model/agentbase/tgfbrdynamicsmethod.h"
#include "model/core/archivefwd.h"
#include "model/core/mtbgrouplocation.h"
#include "model/core/ode/odebase.h"
#include "model/core/pos2d.h"
#include "model/engine/agentlists.h"
#include "model/diffusion/ybdiffusion.h"
#include "model/engine/outcomemethod.h"
#include "model/engine/planneduptake.h"
#include "model/engine/ybsimulationvalues.h"
#include "model/engine/stepphasetimes.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/recruitment/recruitmentmethod.h"
#include "model/stats/stats.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <utility>
#include <string>
#include <vector>

class AntibioticSimulationGrid;
class MtbGroup;
class Mtb;
class DCellZere;
class Delivery;
class Fibroblast;
class LymphaticsZere;
class Mac;
class RecruitmentBase;
class SubmodelOptions;
class Tcell;
class Tcyt;
class TTest;
class Tgam;
class Treg;
class Vascular;

// One model run: the time step, the grid pair, the agent lists, the solver
// and strategy objects, the model switches and the statistics record.
//
// Ownership: every agent of the seven agent lists (macrophages, dendritic
// cells, delivery particles, Tgam, Tcyt, Treg, fibroblasts), the diffusion
// solver, both outcome tests, the recruitment strategy, the vascular and the
// lymphatics object. The legacy edition has no dendritic cells, fibroblasts
// or lymphatics, no TGF-beta and no resistance seeding. Grid slots point at listed agents without owning them.
// Each edition's own members stand together at the end of the class; the
// functions whose work differs between the editions are declared once here
// and defined in each edition's wing (simulator/engine/, legacy/engine/).
// The delivery queue, the four new-cell lists and the proliferation map are
// filled and emptied within a step; they are empty between steps.
//
// Construction sets the process-wide Agent::_center to the grid's integer
// centre. The object is not thread-safe.
class YbSimulation : private YbSimulationValues
{
public:
  typedef std::vector<Mac*> MacList;
  typedef std::vector<DCellZere*> DCellList;
  typedef std::vector<Delivery*> DeliveryList;
  typedef std::vector<Tgam*> TgamList;
  typedef std::vector<Tcyt*> TcytList;
  typedef std::vector<Treg*> TregList;
  typedef std::vector<Fibroblast*> FibroblastList;
  typedef std::map<Pos2D, int> ProliferationMap;  // same type as Agent::ProliferationMap

  // A model with no agents, the ADE solver, no recruitment strategy and no
  // outcome tests, running with switches (ModelSwitches{}: every submodel
  // off, no ODE method chosen (9)). maxAgents: agent slots per compartment;
  // the growth-rate randomisation, bacteria as agents and the metabolic
  // table fix the kind of the grid's bacteria groups and statistics; the
  // three sample counts size the bacterial growth histograms of the
  // statistics. The sub-step counts come from Core.timestepDiffusion and
  // Core.timestepMolecular, which must both be > 0 (throws
  // std::runtime_error naming the parameter otherwise). Each edition has a
  // constructor of its own (see the end of the class).
  YbSimulation& operator=(const YbSimulation&) = delete;
  // Deletes everything the model owns (agents first, then the grids with
  // their bacteria groups and drug records).
  ~YbSimulation();

  // A deep copy of the model: every agent, bacteria group, drug record,
  // solver, strategy, vascular and lymphatics object and outcome test is the
  // copy's own, and both of the copy's grids point at the copy's agents.
  // target null: a new object, owned by the caller. Otherwise the copy is
  // built in target, reusing its storage, and target is returned; then the
  // next grid's layers and plain values are left as they were, since a step
  // and a save first make the next grid a copy of the current one. A lymph
  // agent-based strategy is not copied (the copy gets none). On a failure
  // the error propagates and target stays a valid, destroyable model (its
  // previous content, or empty of agents if the failure came late).
  YbSimulation* clone(YbSimulation* target) const;

  // Days, hours and minutes of an agent time step (144 a day, 6 an hour).
  static void convertSimTime(int timeStep, int& days, int& hours, int& minutes);

  // --- Time steps and methods ---------------------------------------------
  // Refuses time steps that do not nest evenly into each other and into the
  // 600 s agent step, or that exceed the installed solver's accuracy limits
  // (see the .cpp for the messages). Changes nothing.
  void timestepSync();
  // Installs the solver of method (3 to 6); the installed one stays when it
  // already is that method or when the method is refused ("Invalid diffusion
  // method: <n>").
  void setDiffusionMethod(DiffusionMethod method);
  // Installs the recruitment strategy of method; options and the two further
  // arguments belong to a submodel this build lacks and are ignored.
  void setRecruitmentMethod(RecruitmentMethod method, SubmodelOptions* options, int = 0, bool = false);
  // Outcome test slot 0 or 1: method 0 area test, 1 bacteria test, 2 none. A
  // test of the same method keeps its samples and takes the new settings.
  // Throws "Invalid outcome method: <n>" for another method, slot unchanged.
  void setOutcomeMethod(int index, OutcomeMethod method, double alpha, int testPeriod, int samplePeriod);
  // Installs test in slot index, taking ownership; the previous one is deleted.
  void setOutcomeMethod(int index, TTest* test);
  void updateT_Test();
  void performT_Test();

  // A new run at time step 0 from the parameter tree (section "YB.Init"),
  // with the drugs named in antibiotics ("INH,RIF"). The diffusion method
  // and the recruitment strategy must be set before.
  void init(const boost::property_tree::ptree& tree, bool attributes, const std::string& antibiotics);
  void antibioticInit(const boost::property_tree::ptree& tree, std::string antibiotics, YbDiffusion* diffusion);
  void initSectionInit(const boost::property_tree::ptree& tree, bool attributes);
  // Create, list and place one cell, the step context's creators at the
  // current time (see StepContext): they throw "Attempt to add ... which has
  // no room." when the compartment refuses it, the cell staying listed.
  // state is the class's State value; the T cells enter in state Active.
  Mac* createMac(const Pos2D& pos, int birthTime, int state, int intMtb);
  Tgam* createTgam(const Pos2D& pos, int birthTime, bool cognate);
  Treg* createTreg(const Pos2D& pos, int birthTime);
  Tcyt* createTcyt(const Pos2D& pos, int birthTime, bool cognate);

  // The statistics gathered from the grid (end of every step), and the
  // whole set for a freshly initialised model.
  void updateGridStats();
  void updateDrugConcentrationStats();
  void updateOtherStats();
  void updateStats();
  // Intracellular drug grids to 0, total drug grids from the free and bound
  // forms, then the drugs inside macrophages and dendritic cells.
  void updateIntracellularAndTotalGrids();
  // Drugs are dosed from Drugs.dosageStartTime (with drug records) or
  // DDTS.dosageStartTime (with drug delivery).
  bool drugsActive() const;

  // One agent time step of 600 s; lastStep goes to the recruitment strategy.
  void solve(bool lastStep);
  // The switches of the step at the current time: the model's, the
  // depletions due by now, drugs and delivery dosed, the solver kind.
  StepSwitches stepSwitches() const;
  // What a phase hands to the cells, the recruitment strategy, the vascular
  // object and the caseation: this model's current grid, statistics, lists,
  // birth queues and switches, the time and the step's switches as they are
  // now. Made anew for each phase (see StepContext).
  StepContext stepContext();

  // The saved state: the whole model, g_Rand included, as an XML archive. load reads into a new
  // model built with this one's construction arguments, checks it (check, when given, may refuse
  // it by throwing) and only then replaces this model; on failure nothing changes. Statistics the
  // state does not carry keep this model's values, but for the step's samples (the accumulators and
  // what resetAgentStats clears), which start empty. mostBytes is the most the stream can still give
  // (a file's size, or what a gzip file's size can unpack to): a count of entries that the rest of
  // it cannot hold is refused before anything is sized for them.
  void save(std::ostream& os) const;
  void load(std::istream& is, const std::function<void(const YbSimulation&)>& check = {},
            std::uintmax_t mostBytes = UINTMAX_MAX);

  // Phases of the step (also called alone by tests).
  void secreteFromMacrophages(const StepSwitches& sw, double dt);
  // Lists the macrophages whose later secretion calls of this step change
  // nothing (Mac::secretesNothingMore), and, while the step's rates are fixed
  // (no receptor model, NF-kB dynamics, TGF-beta binding or depletion), the
  // recipes of those that Mac::planSecretion can reduce to one.
  // secreteFromMacrophagesAgain, for the calls after the first, skips the
  // quiet ones while their compartment's IL-10 keeps the release factor a
  // number, applies the recipes and calls the others, compartment by
  // compartment (see _macPlan). quietLevelsFit: the IL-10 levels of the
  // cells' compartments are known to be 0 or positive and finite, as the
  // uptake just left them, so the quiet cells alone in theirs need no look.
  void planMacSecretion();
  void secreteFromMacrophagesAgain(const StepSwitches& sw, double dt, bool quietLevelsFit = false);
  void secreteFromTcells(const StepSwitches& sw, double dt);
  // The same for the T cells (Tcell::planSecretion): the later calls of the
  // step skip those that change nothing, apply the recipes and call the
  // others, compartment by compartment (see _tcellPlan).
  void planTcellSecretion();
  void secreteFromTcellsAgain(const StepSwitches& sw, double dt);
  // The fibroblasts' secretion (the legacy edition has none).
  void secreteFromFibroblasts(const StepSwitches& sw, double dt);
  void secreteFromDelivery(const StepSwitches& sw, double dt);
  // Caseated compartments release chemokines and attractant (into every
  // copy); they are the ones collectStepCompartments listed.
  void secreteFromCaseations(double dt);
  void consumeO2(double dt);
  void consumeDrugsMac(double dt);
  // Drug uptake by the extracellular bacteria listed by
  // collectStepCompartments, never more than the compartment holds.
  void consumeDrugsExtMtb(YbGrid& grid, double dt);
  void adjustFauxDegradation(double dt);
  // The drugs' partition between their pools in every compartment, as the
  // edition does it (defined in each edition's wing).
  void partitionAntibiotics();
  void updateVascularStats();
  // Latent TGF-beta activated by the macrophages (the legacy edition, which
  // has no TGF-beta, does nothing).
  void activateTGFB(bool tnfrDynamics);
  // T-cell recruitment begins once the bacteria (intra- and extracellular)
  // exceed Recruit.Prob.mtbRecEnabled, or, when that is not above 0, at the
  // step _tcellActualRecEnabled; once begun it stays so.
  void checkTcellRecruitmentStart();
  void transferO2gridToNutrients();
  // Lists the caseated compartments and those with active extracellular
  // bacteria, which the sub-steps visit (neither changes within them).
  void collectStepCompartments();
  void handleExtMtb();
  void reallyHandleExtMtb(std::vector<AntibioticSimulationGrid*>& drugs, const Pos2D& pos, YbGrid& grid, int caseation,
                          double& count);
  void computeNextStates();
  void updateStates();
  void updateProliferation();
  void shuffleCells();
  void addDeliveryDoseToGrid();
  void solveMolecularScale(double dt, const StepSwitches& sw);
  void solveMolecularScaleAdaptive(double dt, const StepSwitches& sw);
  // The fibroblasts' TGF-beta receptor equations.
  void solveMolecularScaleTgfb(double dt, bool tgfbDepletion);
  void initMolecularTracking(const std::vector<unsigned long>& ids);
  void initMolecularTracking(double radius);
  void initMtbTracking();

  // Resistance seeding at the first drug step (bacterium agents only; the
  // legacy edition's bacteria never turn resistant, it seeds nothing).
  void addRandomResistantBugs();
  static bool testHighRiskOfResistance(double a, double b, double lo, double hi);
  void printAbxGrids();

  // --- Accessors ------------------------------------------------------------
  int getTime() const { return _time; }
  void setTime(int time) { _time = time; }

  YbSimulationGrid& getGrid() { return _grid; }
  const YbSimulationGrid& getGrid() const { return _grid; }
  // The grid every agent operation is given.
  YbGrid& getCurrentGrid() { return _grid.getCurrentGrid(); }
  const YbGrid& getCurrentGrid() const { return _grid.getCurrentGrid(); }
  YbGrid& getNextGrid() { return _grid.getNextGrid(); }
  const YbGrid& getNextGrid() const { return _grid.getNextGrid(); }

  MacList& getMacList() { return _agents.macs; }
  const MacList& getMacList() const { return _agents.macs; }
  DeliveryList& getDeliveryList() { return _agents.deliveries; }
  const DeliveryList& getDeliveryList() const { return _agents.deliveries; }
  DeliveryList& getDeliveryListQueue() { return _deliveryListQueue; }
  const DeliveryList& getDeliveryListQueue() const { return _deliveryListQueue; }
  TgamList& getTgamList() { return _agents.tgams; }
  const TgamList& getTgamList() const { return _agents.tgams; }
  TgamList& getTgamListNew() { return _tgamListNew; }
  const TgamList& getTgamListNew() const { return _tgamListNew; }
  TcytList& getTcytList() { return _agents.tcyts; }
  const TcytList& getTcytList() const { return _agents.tcyts; }
  TcytList& getTcytListNew() { return _tcytListNew; }
  const TcytList& getTcytListNew() const { return _tcytListNew; }
  TregList& getTregList() { return _agents.tregs; }
  const TregList& getTregList() const { return _agents.tregs; }
  TregList& getTregListNew() { return _tregListNew; }
  const TregList& getTregListNew() const { return _tregListNew; }
  ProliferationMap& getProliferationMap() { return _proliferationMap; }
  const ProliferationMap& getProliferationMap() const { return _proliferationMap; }
  // The same map, under the name the cell classes use for the slots claimed.
  ProliferationMap& getProliferationSlots() { return _proliferationMap; }

  double getAreaThresholdTNF() const { return _areaThresholdTNF; }
  void setAreaThresholdTNF(double v) { _areaThresholdTNF = v; }
  double getAreaThresholdCellDensity() const { return _areaThresholdCellDensity; }
  void setAreaThresholdCellDensity(double v) { _areaThresholdCellDensity = v; }

  // The owned objects; the model keeps ownership (null where unset).
  YbDiffusion* getDiffusion() const { return _pDiffusion; }
  TTest* getTTest(int index) const { return _pTTest[index]; }
  RecruitmentBase* getRecruitment() const { return _pRecruitment; }
  // Installs strategy (which may be null), taking ownership; the previous
  // one is deleted. For the saved-state reader and the tests.
  void setRecruitment(RecruitmentBase* strategy);
  Vascular* getVascular() const { return _pVascular; }

  // The run's switches, one getter (and setter) per row of modelswitches.def.
  const ModelSwitches& getSwitches() const { return _switches; }
#define YB_BUILD_SWITCH_ACCESSORS(type, name, initial, Accessor) \
  type get##Accessor() const                                     \
  {                                                              \
    return _switches.name;                                       \
  }
#define YB_BUILD_SWITCH(edition, type, name, initial, Accessor) \
  YB_ROW_IN(edition, YB_BUILD_SWITCH_ACCESSORS(type, name, initial, Accessor))
#define YB_SWITCH_ACCESSORS(type, name, initial, Accessor) \
  YB_BUILD_SWITCH_ACCESSORS(type, name, initial, Accessor) \
  void set##Accessor(type value)                           \
  {                                                        \
    _switches.name = value;                                \
  }
#define YB_SWITCH(edition, type, name, initial, Accessor) \
  YB_ROW_IN(edition, YB_SWITCH_ACCESSORS(type, name, initial, Accessor))
#include "model/agentbase/modelswitches.def"
#undef YB_SWITCH_ACCESSORS
#undef YB_BUILD_SWITCH_ACCESSORS
#undef YB_SWITCH
#undef YB_BUILD_SWITCH

  Stats& getStats()
  {
    return _stats;
  }
  const Stats& getStats() const
  {
    return _stats;
  }
  // Attaches the phase clock solve adds its phase times to (null: none, the
  // default). Not owned, not copied by clone, not saved.
  void setPhaseTimes(StepPhaseTimes* times)
  {
    _pPhaseTimes = times;
  }

private:
  // The diffusion time step (s) above which setDiffusionMethod warns that the
  // ADE solver is inaccurate (defined in each edition's wing; the legacy
  // edition warns only above 60 s, with the same text).
  static double adeWarningTimestep();
  // The uptake of the sub-steps: when no receptor model runs, from the list
  // planUptake made at the start of the step (the same as
  // adjustFauxDegradation), else adjustFauxDegradation itself. True when
  // the list tells that the IL-10 levels it left are 0 or positive and finite.
  void planUptake(const StepSwitches& sw);
  bool degradeInSubStep(const StepSwitches& sw, double dt);
  void lapPhase(StepPhaseTimes::Phase phase)
  {
    if (_pPhaseTimes)
      _pPhaseTimes->lap(phase);
  }
  bool isFirstDrugStep() const;
  // Whether a depletion set for step is due by now (-1: never).
  bool isDue(int step) const;
  bool isDeliveryDoseStep() const;
  void resetStepStats();
  // The step's phases that differ between the editions (defined in each
  // edition's wing): the TGF-beta switches of the step (the legacy edition's
  // stay off), the granuloma's measures, what the step's record leaves
  // behind once the step is done, and the grids that store the step's cell
  // densities.
  void setTgfbStepSwitches(StepSwitches& sw) const;
  void measureGranuloma();
  void keepStepRecord();
  void storeCellDensities();
  // quietLevelsFit (for the first half) and the answer (of the second): the
  // IL-10 levels are as an uptake left them and known fit (see
  // secreteFromMacrophagesAgain).
  bool diffusionSubStep(const StepSwitches& sw, int i, bool quietLevelsFit);
  // firstCall: the first secretion of the step, by every macrophage.
  void halfStepSources(const StepSwitches& sw, double h, bool firstHalf, bool firstCall, bool quietLevelsFit);
  // Whether the half sub-steps take up and partition the drugs.
  bool drugUptakeDue(const StepSwitches& sw) const;

  // Whether any exchange ran.
  bool exchangeAtSources(const StepSwitches& sw, double h, int subStep);
  // Whether the last pass was an uptake that left the IL-10 levels known fit.
  bool molecularIterations(const StepSwitches& sw, double h, int from, int to);
  void moveAgents(const StepSwitches& sw);
  // A macrophage's bacteria added to the step's histograms, binned as the
  // edition bins them.
  void addIntMtbStats(MtbGroup* group);
  // The bacteria of a compartment that follow their resistance: at the
  // placement of the initial ones, and after each growth and drug killing
  // of the step (the legacy edition's follow none).
  void countInitialResistance(MtbGroup& group);
  void updateResistance(MtbGroup& group, bool drugsActive, const Pos2D& pos);
  void countMacsExposedToMtb();
  bool caseumKills() const;
  void updateDeliveryStates(YbGrid& grid);
  template <class List>
  void updateProliferationList(List& list, List& newList);
  // The birth queue of a list's kind.
  TgamList& bornInStep(TgamList&)
  {
    return _tgamListNew;
  }
  TcytList& bornInStep(TcytList&)
  {
    return _tcytListNew;
  }
  TregList& bornInStep(TregList&)
  {
    return _tregListNew;
  }
  void placeNewCells();
  void solveLungDelivery(double dt);
  void placeDeliveryDose(int n);
  void addLungDeliveryDose();
  template <class F>
  void visitReceptorLists(F f);
  // One drug layer on standard error, rows from x = dimX - 1 down; returns
  // the sum of the printed values.
  static double printDrugLayer(const double* layer, const Pos2D& dim, bool bordered);
  // printAbxGrids' part for the epithelium-bound layers, which only the
  // simulator's drug records keep; line ends each title.
  void printEpithelialBoundLayers(const AntibioticSimulationGrid& drug, const char* line);
  // Steps of the initialisation and of the grid walk. The fibroblasts of the
  // section, and the random dendritic cells and fibroblasts, are placed by
  // the simulator only (the legacy edition has neither kind).
  void placeInitFibroblasts(const boost::property_tree::ptree& init, bool attributes);
  void placeRandomDendriticCellsAndFibroblasts(int& remaining, int maxAge);
  Pos2D drawFreePosition(bool (YbGrid::*accepts)(const Pos2D&) const, const char* kind, int placed);
  bool anyAccepting(bool (YbGrid::*accepts)(const Pos2D&) const) const;
  void placeRandomMacrophages(int& remaining, int maxAge);
  void gridStatsMolecules(const YbGrid& grid, const Pos2D& p);
  // Caseated compartments, the extracellular bacteria, their reserve and
  // the nutrients of one compartment.
  void gridStatsExtMtb(const YbGrid& grid, const Pos2D& p, const MtbGroup& ext, double nExt, bool caseated);
  // What a compartment's extracellular bacteria add to the legacy step's
  // record once they have been handled: the totals and the histograms (the
  // simulator's record takes them from its grid walk, so adds nothing here).
  void addExtMtbStats(const YbGrid& grid, const Pos2D& p);
  void gridStatsPetHotAndArea(const YbGrid& grid, const Pos2D& p);
  void gridStatsGranuloma(YbGrid& grid, const Pos2D& p, bool inGranuloma);
  void gridStatsOxygenAndAntiTnf(const YbGrid& grid, const Pos2D& p, bool inGranuloma, bool etanercept,
                                 bool infliximab);
  int granulomaCompartmentCount() const;
  // What the drug-exposure statistics of this step do besides adding up:
  // start a new interval, judge the resistance risk at the end of one.
  struct ExposurePass
  {
    bool resetExposure = false;
    bool evaluateRisk = false;
  };
  void gridStatsDrugExposure(const YbGrid& grid, const Pos2D& p, bool inGranuloma, bool caseated, double nExt,
                             const ExposurePass& exposure);
  void gridStatsResistanceRisk(const YbGrid& grid, const Pos2D& p, AntibioticSimulationGrid& drug, std::size_t i,
                               bool caseated, double nExt, double interval);
  // A deep copy (see clone); only clone makes one.
  YbSimulation(const YbSimulation& other);
  // What both editions' constructions do once the members are built: the
  // sub-step counts (checking the time steps), the ADE solver, the vascular
  // object, Agent::_center.
  void setUp();

  struct Staged;
  void stageCopies(const YbSimulation& source, Staged& staged) const;
  void commitCopy(const YbSimulation& source, Staged& staged);
  void placeClones(const YbSimulation& source);
  void repointDrugStates();
  void copySettings(const YbSimulation& source);
  // A copy's and a deletion's part for what only one edition's model owns
  // or keeps (defined in each edition's wing).
  void copyEditionParts(const YbSimulation& source);
  void deleteEditionOwned();
  void deleteAgents();
  void deleteOwned();
  void forgetAgentSlots();

  // Saved-state loading (model/state/): the model read into is always a new
  // one, built with this model's construction arguments.
  YbSimulation* newForLoad() const;
  void releaseForLoad();
  void readSavedState(std::istream& is, std::uintmax_t mostBytes);
  void checkLoadedState() const;
  void deleteUnlistedAgents();
  void takeLoaded(YbSimulation& loaded);
  void takeLoadedSettings(const YbSimulation& loaded);
  // One edition's own part of the saved state, defined in simulator/state/
  // and legacy/state/: its elements at each point of the shared order, the
  // model a load reads into (built: the switches the construction fixes),
  // what a load frees before reading, the records it keeps besides _stats,
  // what it rebuilds of the model read before checking it and completes
  // after, and what it takes of that model besides the shared values.
  enum class SavedPoint
  {
    afterMacClass,
    afterDeliveryClass,
    afterMacList,
    afterVascular,
    afterBuildSwitches,
    beforeStats
  };
  template <class Archive>
  void serializeOwn(Archive& ar, SavedPoint point);
  // The element "diffusionMethod", read into a newly installed solver (each
  // edition's state wing; the two refuse a bad number in their own words).
  template <class Archive>
  void serializeDiffusionMethod(Archive& ar);
  YbSimulation* newOwnForLoad(const ModelSwitches& built) const;
  void releaseOwnForLoad();
  void copyOwnStatsFrom(const YbSimulation& other);
  void rebuildUnsavedLists();
  void completeOwnLoad();
  void takeOwnLoaded(YbSimulation& loaded);

  // _time, the birth queues, the thresholds, _switches and the sample
  // counts are YbSimulationValues.
  YbSimulationGrid _grid;
  AgentLists _agents;
  YbDiffusion* _pDiffusion = nullptr;
  TTest* _pTTest[2] = {nullptr, nullptr};
  RecruitmentBase* _pRecruitment = nullptr;
  Vascular* _pVascular = nullptr;
  Stats _stats;
  // Scratch of one step (not part of the model state): the caseated
  // compartments, and those with active extracellular bacteria and their count.
  std::vector<Pos2D> _caseatedCompartments;
  std::vector<std::pair<Pos2D, double>> _extMtbCompartments;
  // The later secretion calls of the step's macrophages (planMacSecretion),
  // in the order of their compartments' bordered index j, and in list order
  // within one: a macrophage's call reads and writes its own compartment
  // only, so the grid is walked in its own order and every compartment sees
  // its calls in the order it always did. recipe indexes _macRecipes, or is
  // NO_RECIPE; a quiet cell is called only when its IL-10 turns the factor
  // into something other than a number.
  struct PlannedMac
  {
    std::size_t j;
    Mac* mac;
    std::uint32_t recipe;
    bool quiet;
  };
  static constexpr std::uint32_t NO_RECIPE = static_cast<std::uint32_t>(-1);
  std::vector<PlannedMac> _macPlan;
  std::vector<SecretionRecipe> _macRecipes;
  // The quiet macrophages alone in their compartment among the macrophages,
  // kept out of _macPlan: nothing else of the pass reads or writes their
  // compartment, so they are looked at in a pass of their own.
  struct QuietMac
  {
    std::size_t j;
    Mac* mac;
  };
  std::vector<QuietMac> _quietMacs;
  // The later secretion calls of the step's T cells that change something,
  // in the order of j and, within a compartment, of the lists (Tgam, Tcyt,
  // Treg); recipe indexes _tcellRecipes, or is NO_RECIPE for a call.
  struct PlannedTcell
  {
    std::size_t j;
    Tcell* cell;
    std::uint32_t recipe;
  };
  std::vector<PlannedTcell> _tcellPlan;
  std::vector<TcellSecretionRecipe> _tcellRecipes;
  // Scratch of the plans' compartment sorts.
  std::vector<std::uint32_t> _planCounts;
  std::vector<PlannedMac> _macPlanSorted;
  std::vector<PlannedTcell> _tcellPlanSorted;
  PlannedUptake _plannedUptake;
  StepPhaseTimes* _pPhaseTimes = nullptr;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);

  // --- One edition's own ----------------------------------------------------
#if YB_LEGACY
public:
  // mtbStat bins the statistics' bacterial histograms; the model keeps it,
  // and builds the step's record and the previous step's from it.
  YbSimulation(const Pos2D& dim, int maxAgents, const ModelSwitches& switches, MtbStat mtbStat);

  // RadialMtbSF, half the largest distance (in compartments) between two
  // compartments that hold bacteria and are not caseated, and
  // CompressedMtbSF, (4/3) sqrt(k / pi) for k such compartments.
  void calculateMinMtbRadius();

  // The record as the last finished step left it (its wall time aside).
  const Stats& getStatsPrevious() const
  {
    return _statsPrevious;
  }
  const MtbStat& getMtbStat() const
  {
    return _mtbStat;
  }

private:
  void gridStatsLesion(const YbGrid& grid, const Pos2D& p, bool inGranuloma);
  bool holdsBacteria(const YbGrid& grid, const Pos2D& p) const;

  // The record of the last finished step: the step's record as the step
  // ended, but for its wall time (the lymph-node recruitment reads it); a
  // new model's is its fresh record.
  Stats _statsPrevious{_stats};
  // The compartments calculateMinMtbRadius measures, and their hull.
  std::vector<Pos2D> _mtbCompartments;
  std::vector<Pos2D> _mtbHull;
#else
public:
  YbSimulation(const Pos2D& dim, int maxAgents, const ModelSwitches& switches, int growthRateSamples,
               int biomassSamples, int reserveSamples);

  DCellZere* createDCellZere(const Pos2D& pos, int birthTime, int state);
  Fibroblast* createFibroblast(const Pos2D& pos, int birthTime, int state);

  typedef std::vector<std::pair<Mtb*, MtbGroupLocation>> ResistanceCandidates;
  void addRandomMultiDrugResistantBugs(int n);
  void addRandomMonoResistantBugs();
  void getNonResistantMtbList(ResistanceCandidates& list);
  void turnAllBugsMultiDrugResistant(ResistanceCandidates& list);
  void turnRandomBugsMultiDrugResistant(ResistanceCandidates& list, int n);
  void turnAllBugsMonoResistant(ResistanceCandidates& list, AntibioticSimulationGrid* drug);
  void turnRandomBugsMonoResistant(ResistanceCandidates& list, AntibioticSimulationGrid* drug);
  void printBugStatus(Mtb* mtb);

  DCellList& getDcellList()
  {
    return _agents.dcells;
  }
  const DCellList& getDcellList() const
  {
    return _agents.dcells;
  }
  FibroblastList& getFibroblastList()
  {
    return _agents.fibroblasts;
  }
  const FibroblastList& getFibroblastList() const
  {
    return _agents.fibroblasts;
  }
  FibroblastList& getFibroblastListNew()
  {
    return _fibroblastListNew;
  }
  const FibroblastList& getFibroblastListNew() const
  {
    return _fibroblastListNew;
  }
  LymphaticsZere* getLymphatics() const
  {
    return _pLymphatics;
  }

private:
  static void shuffleCandidates(ResistanceCandidates& list);
  void placeInitFibroblasts(const boost::property_tree::ptree& init, bool attributes, const char* kind,
                            const char* prefix, const char* word, int state);
  void placeRandomDendriticCells(int& remaining, int maxAge);
  void placeRandomFibroblasts(int remaining);
  void rebuildFibroblastList();
  FibroblastList& bornInStep(FibroblastList&)
  {
    return _fibroblastListNew;
  }

  LymphaticsZere* _pLymphatics = nullptr;
#endif
};

// The type's name (agentTypeName): "Mac", "DCellZere", "Tgam", "Tcyt",
// "Treg", "Mtb", "Delivery", "Fibroblast", in the legacy edition "Mac",
// "Tgam", "Tcyt", "Treg", "Mtb", "Delivery"; nothing at all for another value.
std::ostream& operator<<(std::ostream& os, AgentType type);

#if !YB_LEGACY
// "TGFB_NONE(0)", "TGFB_COARSE(1)", "TGFB_ODE(2)". Another value is reported
// on standard error and thrown as std::runtime_error "Fatal error".
std::string tgfbrDynamicsToStr(unsigned value);
#endif

#endif
