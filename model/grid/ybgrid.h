#ifndef YB_MODEL_GRID_YBGRID_H
#define YB_MODEL_GRID_YBGRID_H

#include "model/core/agenttype.h"
#include "model/core/archivefwd.h"
#include "model/core/borderedlayer.h"
#include "model/core/pos2d.h"
#include "model/grid/extmtbgroups.h"
#include "model/mtb/mtbtissue.h"
#include "model/mtb/nutrients.h"

#include <boost/property_tree/ptree_fwd.hpp>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

class Agent;
class AntibioticConcentration;
class AntibioticSimulationGrid;
class Mac;
class MtbGroup;
class PropagationFactorSource;
struct StepContext;

// The tissue: dimX x dimY compartments of 20 um and everything the model
// keeps per compartment: agent slots, the extracellular bacteria group, the
// nutrients, the plain and the molecule layers of ybgridlayers.def (each
// molecule with two scratch copies), plus the vascular sources and the drug
// records.
//
// Layout. Every per-compartment array is one contiguous vector, y varying
// fastest:
//   plain    i = x dimY + y                        dimX dimY entries
//   bordered j = (x + 1)(dimY + 2) + (y + 1)       (dimX + 2)(dimY + 2) entries:
//            the grid inside a border one compartment wide; entry (r, c),
//            0 <= r <= dimX + 1, 0 <= c <= dimY + 1, at r (dimY + 2) + c
//   slot     (x dimY + y) maxAgents + k            0 <= k < maxAgents
// Molecule layers and their scratch copies are bordered; everything else is
// plain. The layers' storage is placed on cache lines (borderedlayer.h). No
// accessor checks a position: callers pass positions on the grid.
//
// Ownership. The grid owns its vectors (the Nutrients values included) and
// the name map. It only points to agents (owned by the simulation's lists)
// and drug records (owned by YbSimulationGrid). The bacteria groups its
// constructor makes are the grid's own, and freed with it, until a
// YbSimulationGrid takes them over (releaseMtbGroups); a grid's copy, or a
// grid assigned from another, shares the groups and owns none (ExtMtbGroups:
// an owner assigned to frees its groups first, and a load into one frees
// them before it reads its own). Copy and assignment are otherwise
// member-wise.
//
// Molecule layers change outside the diffusion solvers only through the
// molecule writers (set..., inc..., setIndexedValue), which move both scratch
// copies by the same amount as the layer. Border entries are never written
// here.
//
// The bacteria groups see the grid as their MtbTissue (mtbtissue.h).
class YbGrid final : public MtbTissue
{
public:
  // The named layers; the printed name of each is what operator<< writes and
  // what the parameter file and dump use.
  enum GRID_IDX : int
  {
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) YB_ROW_IN(edition, ENUM, )
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) YB_ROW_IN(edition, ENUM, )
#include "model/grid/ybgridlayers.def"
  };
  static constexpr int GRID_COUNT = 0
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) YB_ROW_IN(edition, +1)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) YB_ROW_IN(edition, +1)
#include "model/grid/ybgridlayers.def"
      ;
  static constexpr int MOLECULE_COUNT = 0
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) YB_ROW_IN(edition, +1)
#include "model/grid/ybgridlayers.def"
      ;
  // The last molecule row (the editions end their runs on different rows).
  static constexpr int LAST_MOLECULE = TNF + MOLECULE_COUNT - 1;
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui)                 \
  YB_ROW_IN(edition, static_assert(ENUM >= TNF && ENUM <= LAST_MOLECULE, \
                                   "the molecule rows of the layer table stay together");)
#include "model/grid/ybgridlayers.def"
  static_assert(3 * MOLECULE_COUNT <= 64, "a molecule's three known-zero bits fit the word");

  using Layer = BorderedLayer;

  // Builds every array once (all layers 0), one bacteria group per
  // compartment of the representation the two switches choose, and the
  // name map. With bacteria as counts and randomizeGrowthRate set every
  // group draws its growth rate from g_Rand, in plain-index order.
  YbGrid(const Pos2D& dim, int maxAgents, bool randomizeGrowthRate, bool mtbAsAgents, bool useFba);
  YbGrid(const YbGrid&) = default;
  // Takes every member from the source, the size included; a molecule array
  // known to be zero in both is not copied (MoleculeLayers). A grid that owns
  // its bacteria groups frees them first, but those the source holds too.
  YbGrid& operator=(const YbGrid&) = default;
  // Frees the grid's own storage, and the bacteria groups while it owns them
  // (each group once, whatever compartments share it).
  ~YbGrid();

  // Hands the bacteria groups to the caller, who frees them from then on.
  void releaseMtbGroups()
  {
    _extMtb.release();
  }
  bool ownsMtbGroups() const
  {
    return _extMtb.owner();
  }

  // 2 without drug delivery, else DDTS.maxAgentsPerCell.
  static int defineMaxAgentsPerCell(bool drugDelivery);
  // The bytes a grid takes per compartment at the least: its layers (the
  // molecules' without their border), agent slots, bacteria group pointers
  // and nutrients.
  static std::size_t leastBytesPerCompartment(int maxAgents);

  // --- Index arithmetic ----------------------------------------------------
  std::size_t plainIndex(const Pos2D& p) const
  {
    return static_cast<std::size_t>(p.x) * static_cast<std::size_t>(_dim.y) + static_cast<std::size_t>(p.y);
  }
  std::size_t paddedIndex(const Pos2D& p) const
  {
    return static_cast<std::size_t>(p.x + 1) * paddedStride() + static_cast<std::size_t>(p.y + 1);
  }
  std::size_t slotIndex(const Pos2D& p, int k) const
  {
    return plainIndex(p) * _maxAgents + static_cast<std::size_t>(k);
  }
  // Distance between two rows (consecutive x) of a bordered layer.
  std::size_t paddedStride() const
  {
    return static_cast<std::size_t>(_dim.y + 2);
  }
  std::size_t plainSize() const
  {
    return static_cast<std::size_t>(_dim.x) * static_cast<std::size_t>(_dim.y);
  }
  std::size_t paddedSize() const
  {
    return static_cast<std::size_t>(_dim.x + 2) * paddedStride();
  }

  // --- Whole molecule layers (diffusion, reaction step, views) -------------
  static bool isMoleculeLayer(GRID_IDX idx)
  {
    return idx >= TNF && idx <= LAST_MOLECULE;
  }
  // The bordered layer idx (TNF ... LAST_MOLECULE) and its two scratch copies.
  // A mutable reference forgets that its array is known to be zero (below).
  Layer& molecule(GRID_IDX idx)
  {
    forgetZero(idx, ZERO_X);
    return _molecules.*MoleculeLayers::_members[idx - TNF][0];
  }
  Layer& moleculeU(GRID_IDX idx)
  {
    forgetZero(idx, ZERO_U);
    return _molecules.*MoleculeLayers::_members[idx - TNF][1];
  }
  Layer& moleculeV(GRID_IDX idx)
  {
    forgetZero(idx, ZERO_V);
    return _molecules.*MoleculeLayers::_members[idx - TNF][2];
  }
  const Layer& molecule(GRID_IDX idx) const
  {
    return _molecules.*MoleculeLayers::_members[idx - TNF][0];
  }
  const Layer& moleculeU(GRID_IDX idx) const
  {
    return _molecules.*MoleculeLayers::_members[idx - TNF][1];
  }
  const Layer& moleculeV(GRID_IDX idx) const
  {
    return _molecules.*MoleculeLayers::_members[idx - TNF][2];
  }

  // --- Arrays known to be zero (what the diffusion solvers pass over) --------
  // Which of a molecule's three arrays (the layer X and its copies U and V)
  // are known to hold +0 in every entry, border included. A new grid knows
  // it of every array but oxygen's; copies and assignments carry it. Every
  // writer forgets what it may change: set..., inc... and setIndexedValue the
  // three arrays, a mutable molecule, moleculeU or moleculeV reference its
  // array; a saved-state load learns it from the values it has read. Only a writer that has just stored
  // +0 in every entry of an array (the diffusion solvers) declares it zero.
  enum ZeroArrays : unsigned
  {
    ZERO_X = 1,
    ZERO_U = 2,
    ZERO_V = 4,
    ZERO_ALL = 7
  };
  // Whether all the arrays given are known to be zero.
  bool isKnownZero(GRID_IDX idx, unsigned arrays) const
  {
    const std::uint64_t bits = zeroBits(idx, arrays);
    return (_molecules._knownZero & bits) == bits;
  }
  void declareZero(GRID_IDX idx, unsigned arrays)
  {
    _molecules._knownZero |= zeroBits(idx, arrays);
  }
  // Finds out which molecule arrays hold +0 in every entry (a scan of all of
  // them), after a saved-state load has forgotten everything.
  void learnZero();
  // Exchanges molecule idx's three arrays, and what is known of them, with
  // other's (no values are copied).
  void exchangeMolecule(YbGrid& other, GRID_IDX idx);

  // --- Grid-wide members ---------------------------------------------------
  const Pos2D& getRange() const final
  {
    return _dim;
  }
  unsigned int getMaxAgents() const
  {
    return _maxAgents;
  }
  std::vector<Pos2D>& getSources()
  {
    return _sources;
  }
  const std::vector<Pos2D>& getSources() const
  {
    return _sources;
  }
  std::vector<AntibioticSimulationGrid*>& getAntibioticSimulationGridList()
  {
    return _antibioticSimulationGridList;
  }
  const std::vector<AntibioticSimulationGrid*>& getAntibioticSimulationGridList() const
  {
    return _antibioticSimulationGridList;
  }
  bool getDDTSDynamics() const
  {
    return _ddtsDynamics;
  }
  void setDDTSDynamics(bool b)
  {
    _ddtsDynamics = b;
  }

  // --- Per compartment -----------------------------------------------------
  // Slot k (0 <= k < maxAgents) of p; set stores without any placement rule.
  Agent* getAgent(const Pos2D& p, int k) const
  {
    return _agents[slotIndex(p, k)];
  }
  void setAgent(const Pos2D& p, int k, Agent* agent);
  // Whether slot k of p holds an agent of that type (read beside the slots,
  // without touching the agent).
  bool slotHolds(const Pos2D& p, int k, AgentType type) const
  {
    return (_slotKinds[slotIndex(p, k)] & SLOT_TYPE) == typeCode(type);
  }
  // Whether any slot of the grid holds a delivery particle.
  bool holdsDelivery() const
  {
    return _deliverySlots > 0;
  }

  // The killing count that caseates a compartment, as this grid holds it (a
  // loaded state brings its own).
  int getNCaseation() const
  {
    return _nCaseation;
  }
  // Killing count at the threshold, or trapped caseum.
  bool isCaseated(const Pos2D& p) const
  {
    const std::size_t i = plainIndex(p);
    return _nKillings[i] >= _nCaseation || _trappedCaseation[i] == 1;
  }

  MtbGroup* getExtMtb(const Pos2D& p) const final
  {
    return _extMtb[plainIndex(p)];
  }
  // Every compartment's group in plain-index order.
  std::vector<MtbGroup*>& getExtMtbList()
  {
    return _extMtb.entries();
  }
  const std::vector<MtbGroup*>& getExtMtbList() const
  {
    return _extMtb.entries();
  }
  // Every agent slot in slot-index order.
  const std::vector<Agent*>& getAgentSlots() const
  {
    return _agents;
  }
  // After a load: throws InvalidSavedState ("Invalid saved state: <label> ...") when the slots do
  // not fit _dim and _maxAgents, a compartment has no bacteria group, a molecule level is not
  // finite or is negative, a source stands outside the grid, or an agent in a slot stands
  // elsewhere than that slot's compartment. (A _dim or a per-compartment vector's size is
  // refused as it is read.)
  void checkSavedState(const std::string& label) const;

  // Stores a group pointer; the old group is not freed.
  void setExtMtb(const Pos2D& p, MtbGroup* group)
  {
    _extMtb[plainIndex(p)] = group;
  }

  Nutrients& getNutrients(const Pos2D& p)
  {
    return _nutrients[plainIndex(p)];
  }
  const Nutrients& getNutrients(const Pos2D& p) const
  {
    return _nutrients[plainIndex(p)];
  }
  // Adds one macrophage's glucose and TAG (Fba.Intra.*) to p's nutrients.
  void updateNutrients(const Pos2D& p);

  // Layer values at p (a 16-bit layer's widened to int).
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) \
  YB_ROW_IN(                                                \
      edition, decltype(+type()) get##Name(const Pos2D& p) const { return _##name[plainIndex(p)]; })
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) \
  YB_ROW_IN(                                             \
      edition, double get##Name(const Pos2D& p) const { return _molecules._##name[paddedIndex(p)]; })
#include "model/grid/ybgridlayers.def"

  void incDeath(const Pos2D& p)
  {
    ++_nDeaths[plainIndex(p)];
  }
  void setHealTime(const Pos2D& p, int t)
  {
    _healingTime[plainIndex(p)] = t;
  }
  void incNRecruitments(const Pos2D& p)
  {
    ++_nRecruitments[plainIndex(p)];
  }
  void incNRecruitmentsMac(const Pos2D& p)
  {
    ++_nRecruitmentsMac[plainIndex(p)];
  }
  void incNRecruitmentsTgam(const Pos2D& p)
  {
    ++_nRecruitmentsTgam[plainIndex(p)];
  }
  void incNRecruitmentsTcyt(const Pos2D& p)
  {
    ++_nRecruitmentsTcyt[plainIndex(p)];
  }
  void incNRecruitmentsTreg(const Pos2D& p)
  {
    ++_nRecruitmentsTreg[plainIndex(p)];
  }
  void incNSecretions(const Pos2D& p)
  {
    ++_nSecretions[plainIndex(p)];
  }
  void setNCells(const Pos2D& p, double v)
  {
    _nCells[plainIndex(p)] = v;
  }
  // Every compartment's cell density, plain index (what the diffusion reads).
  const PlainLayer<double>& getNCellsLayer() const
  {
    return _nCells;
  }
#if !YB_LEGACY
  void setInGran(const Pos2D& p, int v)
  {
    _inGran[plainIndex(p)] = v;
  }
  void incCollagen(const Pos2D& p, double d)
  {
    _collagen[plainIndex(p)] += d;
  }
#endif

  // Molecule layers, at the bordered index. set: d = v - X, U += d,
  // V += d, X = v. inc: U += d, V += d, X += d.
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui)
#define YB_GRID_MOLECULE_SETTERS(ENUM, name, Name, gui)                                             \
  void set##Name(const Pos2D& p, double v)                                                          \
  {                                                                                                 \
    forgetZero(ENUM, ZERO_ALL);                                                                     \
    setMolecule(_molecules._##name, _molecules._u_##name, _molecules._v_##name, paddedIndex(p), v); \
  }                                                                                                 \
  void inc##Name(const Pos2D& p, double d)                                                          \
  {                                                                                                 \
    forgetZero(ENUM, ZERO_ALL);                                                                     \
    incMolecule(_molecules._##name, _molecules._u_##name, _molecules._v_##name, paddedIndex(p), d); \
  }
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) \
  YB_ROW_IN(edition, YB_GRID_MOLECULE_SETTERS(ENUM, name, Name, gui))
#include "model/grid/ybgridlayers.def"
#undef YB_GRID_MOLECULE_SETTERS

  // Stores value in layer idx at p: int layers take it truncated toward zero
  // (trappedCaseation in 16 bits), molecule layers by the set rule; an idx
  // outside the table changes nothing. Only the double form exists (other
  // argument types do not compile). An int layer's value must fit the
  // layer's type (the parameter-file reader checks this before it calls).
  template <class T>
  void setIndexedValue(GRID_IDX idx, const Pos2D& p, const T& value) = delete;

  // --- Set-up at construction ----------------------------------------------
  // Each stores a new empty group at every compartment, in plain-index order,
  // located MTB_EXTRACELLULAR_NONREP where the compartment is caseated and
  // MTB_EXTRACELLULAR elsewhere; the previous pointers are overwritten, not
  // freed.
  void initExtMtbNumbers(bool randomizeGrowthRate);
  void initExtMtbNumbersFba();
  void initExtMtbAgents(bool randomizeGrowthRate);
  void initExtMtbAgentsFba();
  // Oxygen layer of every compartment = 32000 Fba.O2.bloodConcentration (set rule).
  void initO2();

  // --- Initial contents from the parameter file ----------------------------
  // initNonAgentGrid for each layer name in layer-index order.
  void initNonAgentGrids(const boost::property_tree::ptree& init, bool attributesInNode);
  // Applies every element named name of the tree (the parameter file's Init
  // section), in file order. attributesInNode: the attributes are in the
  // element's "<xmlattr>" child, else they are the element's own children.
  // Problems are reported on standard error and thrown as "Fatal error".
  void initNonAgentGrid(const boost::property_tree::ptree& init, bool attributesInNode, const std::string& name);
  // Adds Core.nrSources random sources to the ones already in the list,
  // outside a border of Core.sourceBorderSize compartments: first one per
  // subgrid of an n x n division of the inner area (n = floor(sqrt(count))),
  // the rest anywhere inside it, never on a compartment that has a source.
  void initSources();

  // --- Drug records, in drug order (ybgrid_drugs.cpp) ---------------------
  // Each record's calculatePmat(solver); errors propagate.
  void calculateAntibioticPmats(const PropagationFactorSource* solver);
  // Each record's loadParameters(tree); errors propagate.
  void loadAntibioticParameters(const boost::property_tree::ptree& tree);
  // Appends a new entry per record to list; the caller owns the entries.
  void defineAntibioticConcentrationList(std::vector<AntibioticConcentration*>& list) const final;

  // --- Diagnostics ---------------------------------------------------------
  // One line per pair: the time, then ",value" for every compartment in
  // plain-index order. Throws, before writing anything, when a name is not a
  // layer name.
  void dump(const std::vector<std::pair<std::string, std::ostream*>>& outputs, int time) const;
  // A dump line of a bordered layer's compartments. Only the double form exists.
  template <class T>
  void paddedGridDump(std::ostream* out, int time, const CacheLineVector<T, 1>& layer) const = delete;
  // A dump line of drug k's total grid to stream k; the counts must agree.
  void dumpAntibiotics(const std::vector<std::ostream*>& outputs, int time) const;
  // The type and location of every extracellular group, to standard output.
  void printMtbLocations() const;
  void printLocation(int linearIndex, Pos2D size, const MtbGroup& group) const;
  // Writes to fileName a picture of how many agents of the type stand in
  // each compartment, highest x first, titled second + " " + first + " placement".
  void checkAgentPlacement(AgentType type, const std::string& first, const std::string& second,
                           const std::string& fileName) const;

  // --- Agents: occupancy, placement, caseation -----------------------------
  // (ybgrid_placement.cpp, ybgrid_caseation.cpp)

  // Slot queries. The grid does not own the agents it points to.
  int hasTcell(const Pos2D& p) const;
  int hasAgentType(AgentType type, const Pos2D& p) const;
  int hasAgentType(AgentType type, int state, const Pos2D& p) const;
  bool hasAgentBig(const Pos2D& p) const;
  // The first macrophage (or dendritic cell) in slot order, or null. A
  // template only so that the grid needs no macrophage header: M is Mac,
  // complete where the caller asks.
  template <class M = Mac>
  M* getMac(const Pos2D& p) const
  {
    for (unsigned k = 0; k < _maxAgents; ++k)
      if (slotHolds(p, static_cast<int>(k), AgentType::Mac))
        return static_cast<M*>(getAgent(p, static_cast<int>(k)));
    return nullptr;
  }
  // Macrophages, T cells and fibroblasts; particles and bacteria do not count.
  int getNumberofCells(const Pos2D& p) const;
  // M: macrophages and fibroblasts, T: T cells, P: delivery particles.
  // Throws "Invalid Type of Agent - canMoveMac" for any other kind.
  void getCellCounts(const Pos2D& p, int& M, int& T, int& P) const;

  // Movement rules: the probability that such an agent may enter p. The
  // standard rules answer 0.0 or 1.0; the drug-delivery rules (selected by
  // _ddtsDynamics) a probability from the Core.Tcell.* and DDTS.* values.
  double canMoveMac(const Pos2D& p) const;
  double canMoveTCell(const Pos2D& p) const;
  double canMoveFibroblast(const Pos2D& p) const;  // throws in drug-delivery mode
  double canMoveDelivery(const Pos2D& p) const;
  double canMoveMacNoDDTSDynamics(const Pos2D& p) const;
  double canMoveTCellNoDDTSDynamics(const Pos2D& p) const;
  double canMoveFibroblastNoDDTSDynamics(const Pos2D& p) const;
  double canMoveMacDDTSDynamics(const Pos2D& p) const;
  double canMoveTCellDDTSDynamics(const Pos2D& p) const;
  double canMoveFibroblastDDTSDynamics(const Pos2D& p) const;  // always throws
  // Placement rules: yes or no.
  bool canAddMac(const Pos2D& p) const;
  bool canAddTCell(const Pos2D& p) const;
  bool canAddFibroblast(const Pos2D& p) const;
  bool canAddDelivery(const Pos2D& p) const;

  // Puts the agent into the first free slot of p (or into the given slot)
  // when p is not caseated and the rule for its kind allows it: 1 when
  // placed, 0 (grid unchanged) when not. Never changes the agent's position;
  // the forms without p use it.
  int addAgent(Agent* agent, const Pos2D& p);
  int addAgent(Agent* agent, const Pos2D& p, int slot);
  int addAgent(Agent* agent);
  int addAgent(Agent* agent, int slot);
  // The slot of the agent's own compartment that holds it, or -1; only that
  // compartment is searched.
  int agentIndex(const Agent* agent) const;
  // Clears that slot; false when the agent is not there.
  bool removeAgent(const Agent* agent);

  // Compartments of p's wrapped Moore block that are caseated, hold active
  // extracellular bacteria or hold a cell (0 ... 9), and that over 9.
  int getOccupiedNeighborCount(const Pos2D& p) const;
  // Whether q is caseated, holds active extracellular bacteria or holds a cell.
  bool isOccupied(const Pos2D& q) const;
  double getCellDensity(const Pos2D& p) const;
  // Random order of the vascular sources (one integer draw per entry after
  // the first; none for fewer than two).
  void shuffleSources();

  // Counts a killing at p (adding one macrophage's glucose and TAG); when p
  // is then caseated, kills every live cell there, counting each, and makes
  // its bacteria non-replicating. True when p is caseated afterwards. A
  // count above Core.nrKillingsCaseation + 1 is reported on standard error
  // and thrown as "Fatal error".
  bool incKillings(const Pos2D& p, const StepContext& context);
  // Kills the agent first, so the sweep does not count it again.
  bool incKillings(const Pos2D& p, Agent* agent, const StepContext& context);
  // Caseated compartments of p's Moore block plus block compartments with a
  // chronically infected macrophage. When all eight neighbours are caseated
  // p becomes trapped caseum and its live cells die.
  int isTrapped(const Pos2D& p, const StepContext& context);
  // The same count, changing nothing.
  int justIsTrapped(const Pos2D& p) const;
  // Once more than Core.caseationHealingTime steps have passed since the
  // healing began, halves the killing count and resets the TAG and the
  // bacteria's location.
  void healCaseation(const Pos2D& p, int time);
  // Half the sum of the block's killing fraction and oxygen deficit.
  double defineStressMetric(const Pos2D& p) const;
  // 0 below 0.3, 1 below 0.7, else 2 (0 for a metric that is not a number).
  int defineStressProfile(const Pos2D& p) const;
  // Weights per stress class; read by no operation.
  static const double stressProfile[3][5];

private:
  // Caseation and the placement rule for the agent's kind (addAgent steps 1, 2).
  bool admits(const Agent* agent, const Pos2D& p) const;
  // Kills the live agents of p; only cells add to the killing count.
  void killCompartment(const Pos2D& p, const StepContext& context, bool skipDyingNext, bool disperse);
  // justIsTrapped's count; caseatedNeighbours excludes p itself.
  int caseumAround(const Pos2D& p, int& caseatedNeighbours) const;
  // --- End of agents block ---------------------------------------------------

private:
  static void setMolecule(Layer& x, Layer& u, Layer& v, std::size_t j, double value)
  {
    const double d = value - x[j];
    u[j] = u[j] + d;
    v[j] = v[j] + d;
    x[j] = value;
  }
  static void incMolecule(Layer& x, Layer& u, Layer& v, std::size_t j, double d)
  {
    u[j] = u[j] + d;
    v[j] = v[j] + d;
    x[j] = x[j] + d;
  }

  // The printed name of a layer, or null outside the table.
  static const char* gridName(int idx);
  // The layer of that printed name; false when there is none.
  static bool gridIndex(const std::string& name, GRID_IDX& idx);

  // What a slot holds, kept by setAgent beside the slot (an agent's type and
  // size never change), so that the slot queries need not visit the agents:
  // 0 for an empty slot, else 1 + the type, plus the flags below.
  enum SlotKind : unsigned
  {
    SLOT_TYPE = 0x0f,
    SLOT_CELL = 0x10,   // macrophage, T cell or fibroblast
    SLOT_TCELL = 0x20,  // Tgam, Tcyt or Treg
    SLOT_BIG = 0x40     // isBig()
  };
  // A slot's SLOT_TYPE bits for an agent of that type.
  static constexpr unsigned typeCode(AgentType type)
  {
    return static_cast<unsigned>(static_cast<int>(type) + 1);
  }
  // Whether an agent of the type is a cell: a macrophage, a T cell or (not
  // in the legacy edition) a fibroblast.
  static bool isCell(AgentType type);
  static std::uint8_t slotKind(const Agent* agent);
  // The kind of every slot from the agents themselves (after a load).
  void noteSlotKinds();
  const std::uint8_t* slotKinds(const Pos2D& p) const
  {
    return &_slotKinds[slotIndex(p, 0)];
  }

  static std::uint64_t zeroBits(GRID_IDX idx, unsigned arrays)
  {
    return static_cast<std::uint64_t>(arrays) << (3 * (idx - TNF));
  }
  void forgetZero(GRID_IDX idx, unsigned arrays)
  {
    _molecules._knownZero &= ~zeroBits(idx, arrays);
  }
  // Stores v, converted as the layer's type requires, at plain index i
  // (int and plain layers only).
  void setPlainValue(GRID_IDX idx, std::size_t i, double v);
  // Writes one dump line of layer idx.
  void dumpLayer(std::ostream& out, GRID_IDX idx, int time) const;

  // The molecule layers with their two scratch copies, and which of these
  // arrays are known to be zero. An assignment passes over an array known to
  // be zero here and in the source: it already holds what the copy would
  // store (+0 in every entry of an array of the same length), and in a usual
  // run most molecules are never released.
  struct MoleculeLayers
  {
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) YB_ROW_IN(edition, Layer _##name, _u_##name, _v_##name;)
#include "model/grid/ybgridlayers.def"
    // Bit 3 (idx - TNF) + k: array k (X, U, V) of molecule idx is known to
    // be zero. Not saved; a load learns it again from the values.
    std::uint64_t _knownZero;

    // Every array paddedSize long and 0, all known to be zero.
    explicit MoleculeLayers(std::size_t paddedSize);
    // A fresh set of that length given the source's values: the arrays known
    // to be zero in the source are left as made, the others copied whole.
    MoleculeLayers(const MoleculeLayers& other);
    MoleculeLayers& operator=(const MoleculeLayers& other);

    // Layer, u copy and v copy of each molecule, in layer order.
    static Layer MoleculeLayers::*const _members[MOLECULE_COUNT][3];
  };

  // Copies and assignments are member-wise.
  Pos2D _dim;
  int _nCaseation;
  std::vector<Pos2D> _sources;
  std::vector<Agent*> _agents;
  // Owned only in the grid whose constructor made the groups: a copy or an
  // assignment never carries it, so member-wise copying stays correct.
  ExtMtbGroups _extMtb;
  std::vector<Nutrients> _nutrients;
  std::uint32_t _maxAgents;
  std::vector<AntibioticSimulationGrid*> _antibioticSimulationGridList;
  bool _ddtsDynamics;

#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) YB_ROW_IN(edition, PlainLayer<type> _##name;)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui)
#include "model/grid/ybgridlayers.def"
  MoleculeLayers _molecules;

  // slotKind of each entry of _agents. Not saved; a load rebuilds it.
  std::vector<std::uint8_t> _slotKinds;
  // How many of them are delivery particles' (kept with them).
  std::size_t _deliverySlots = 0;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

template <>
void YbGrid::setIndexedValue<double>(GRID_IDX idx, const Pos2D& p, const double& value);
template <>
void YbGrid::paddedGridDump<double>(std::ostream* out, int time, const Layer& layer) const;

// Writes the printed name of the layer (nothing outside the table).
std::ostream& operator<<(std::ostream& os, YbGrid::GRID_IDX idx);

#endif
