#ifndef YB_MODEL_DRUGS_ANTIBIOTICSIMULATIONGRID_H
#define YB_MODEL_DRUGS_ANTIBIOTICSIMULATIONGRID_H

#include "model/core/archivefwd.h"
#include "model/core/edition.h"
#include "model/core/ode/odebase.h"
#include "model/core/pos2d.h"
#include "model/core/ybaccumulator.h"
#include "model/drugs/antibioticgrid.h"
#include "model/core/mtbgrouplocation.h"
#include "model/drugs/drugmtbstat.h"

#include <boost/property_tree/ptree_fwd.hpp>
#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <valarray>
#include <vector>

class AntibioticConcentration;
class PropagationFactorSource;
class YbGrid;

// The record of one drug: its name, its parameters (read from the drug's
// elements of the parameter file, not from the parameter set), its
// concentration fields (a current and a next grid, which it owns and the
// solvers swap), the spectral solver's propagation factors, the
// pharmacokinetic compartments, the exposure grids, the statistics of the
// step and (not in the legacy edition, whose bacteria neither turn resistant
// nor pump drug out) the resistance and efflux counters. The fields and their
// order are those of antibioticsimulationgrid.def; each has get<Name> /
// set<Name> accessors (inc<Name> for the model's doubles, references for
// vectors and counters).
//
// Both grids of a model point to the same records; the grid pair owns them.
// The index of a record in the grid's list is the drug's index in every
// carrier's list of AntibioticConcentration entries.
class AntibioticSimulationGrid
{
public:
  // Columns from this index on (0-based; the 35th on) hold whole numbers:
  // the resistance and efflux counts, which the legacy edition lacks.
  static constexpr int FIRST_INTEGER_STAT_COLUMN = 34;
  // The per-drug columns of the statistics file.
  static constexpr int STAT_COLUMN_COUNT = LEGACY_EDITION ? FIRST_INTEGER_STAT_COLUMN : 82;
  // The column titles are the drug's name followed by each of these.
  static const std::array<const char*, STAT_COLUMN_COUNT> antibioticStatHeaders;

  // What the statistics supply to turn the record's sums into column values.
  struct StatDivisors
  {
    double normalCompartments;     // compartments outside the granuloma
    double granulomaCompartments;  // compartments of the granuloma (area-cell-density extent)
    double nrCaseated;             // NrCaseated
    double totExtMtb;              // TotExtMtb
    double totNonRepExtMtb;        // TotNonRepExtMtb
    double totIntMtb;              // TotIntMtb
    double nrOfMacs;               // NrOfMacs over every state
  };

  // A complete record of drug name on a grid of size dim: every field as
  // the empty record has it but sized for dim (propagation factors and both
  // concentration grids (dimX + 2)(dimY + 2), exposure grids dimX dimY,
  // histories Drugs.drugConcentrationStatInterval zeros), then
  // loadParameters(tree), calculatePmat(diffusion), initFromParameterFile(tree).
  // Their errors propagate; nothing built is left behind.
  AntibioticSimulationGrid(const std::string& name, const Pos2D& dim, const boost::property_tree::ptree& tree,
                           const PropagationFactorSource* diffusion);
  // A record of the given size and diffusion constants that reads no file
  // (name empty, every other parameter 0), for driving the solvers alone.
  explicit AntibioticSimulationGrid(const Pos2D& dim, double diffusivity = 0.0, double degRateConst = 0.0);
  // The empty record of the saved-state reader: size (-1, -1), no name,
  // every number 0, every vector empty, two empty concentration grids,
  // _initvector 5 zeros.
  AntibioticSimulationGrid();
  // Member-wise copy that owns its own concentration grids: each is a new
  // copy of the source's, so the copy never frees what the source holds.
  AntibioticSimulationGrid(const AntibioticSimulationGrid& other);
  // Takes every field of other; the two concentration grids stay this
  // record's own objects and receive copies of other's (current from current),
  // so storage of the same size is reused.
  AntibioticSimulationGrid& operator=(const AntibioticSimulationGrid& other);
  virtual ~AntibioticSimulationGrid();

  // --- Parameters and initial values ---------------------------------------
  // Reads the drug's 46 keys (the legacy edition's 33) under
  // "YB.Drugs.<name>" and 12 under "YB.DDTS.<name>". A missing key only
  // prints its message (naming the element as sectionInMessages says) and
  // keeps the field; a missing element prints and throws "Fatal error
  // reading Drug parameters" / "Fatal error reading DDTS drug parameters";
  // an element without attributes throws the tree's bad-path error.
  void loadParameters(const boost::property_tree::ptree& tree);
  // The key's text converted to the field's type: true and stored when the
  // whole text converts; otherwise "Parameter <key> not found for antibiotic
  // <section>" on standard error, the field unchanged and false.
  static bool getDrugParam(const boost::property_tree::ptree& attributes, const std::string& section,
                           const std::string& key, double& field);
  static bool getDrugParam(const boost::property_tree::ptree& attributes, const std::string& section,
                           const std::string& key, int& field);
  // Applies the drug's elements of "YB.Init" in file order to the current
  // grid's free drug (sweep copies moved alike). A value that is missing,
  // not wholly a number or below 0 prints its message and throws "Fatal
  // error"; a bad position throws the position reader's error.
  void initFromParameterFile(const boost::property_tree::ptree& tree);
  // Recomputes the propagation factors for a spectral solver (methods 5 and
  // 6); other methods leave them. A solver of method 5 or 6 that is not a
  // YbDiffusionFFT throws, naming the method.
  void calculatePmat(const PropagationFactorSource* diffusion);

#if !YB_LEGACY
  // --- Drug partitioning (simulator/agent/antibioticpartitioning.cpp) ------
  // The partitioning's solver and right-hand side, shared by every record:
  // one solver per method and system length; the rate equations of
  // GridAntibioticPartitioningFunc.
  virtual ODESolvers::Stepper* getStepper(ODESolvers::ODEMethod method, int dim);
  virtual ODESolvers::DerivativeFunc* getDerivFunc();
  // Between the free drug, caseum, epithelium and the compartment's
  // macrophage, whose drug entries it reads, so it is defined on the floor of
  // the cells. (The legacy edition's partitions are agent/caseumpartition.h.)
  void partitionAntibiotic(YbGrid& grid, unsigned int drugIndex, int nMolecularSteps, ODESolvers::ODEMethod method);
  void partitionAntibioticSteadyState(YbGrid& grid, unsigned int drugIndex);
  void partitionAntibioticDynamic(YbGrid& grid, unsigned int drugIndex, int nMolecularSteps,
                                  ODESolvers::ODEMethod method);
  void updateAntibioticPartitioningODEs(AntibioticConcentration* macAbxConc, const Pos2D& p, bool hasMac,
                                        ODESolvers::ODEMethod method, double caseumLevel, double kfc, double krc,
                                        double kfe, double kre, double kin, double kout, double dt);

  // --- Counters ------------------------------------------------------------
  // Each counts one bacterium at location (inside a macrophage,
  // extracellular, extracellular non-replicating) on its own counter.
  void updateResistanceStats(MtbGroupLocation location)
  {
    _resistant.count(location);
  }
  void updateMdrStats(MtbGroupLocation location)
  {
    _mdr.count(location);
  }
  void updateCompensatoryMutationStats(MtbGroupLocation location)
  {
    _compensatedResistant.count(location);
  }
  void updateMdrCompensatoryMutationStats(MtbGroupLocation location)
  {
    _mdrCompensatedResistant.count(location);
  }
  void updateMdrDoubleCompensatoryMutationStats(MtbGroupLocation location)
  {
    _mdrDoubleCompensatedResistant.count(location);
  }
  void updateCumulativeResistanceStats(MtbGroupLocation location)
  {
    _cumResistant.count(location);
  }
  void updateCumulativeMdrStats(MtbGroupLocation location)
  {
    _cumMdr.count(location);
  }
  void updateCumulativeCompensatoryMutationStats(MtbGroupLocation location)
  {
    _cumCompensated.count(location);
  }
  void updateCumulativeMdrCompensatoryMutationStats(MtbGroupLocation location)
  {
    _cumMdrCompensatedResistant.count(location);
  }
  void updateCumulativeMdrDoubleCompensatoryMutationStats(MtbGroupLocation location)
  {
    _cumMdrDoubleCompensated.count(location);
  }
  void updateEffluxInducedStats(MtbGroupLocation location)
  {
    _effluxInduced.count(location);
  }
  void updateDoubleEffluxInducedStats(MtbGroupLocation location)
  {
    _doubleEffluxInduced.count(location);
  }
#endif

  // --- Statistics of the step ----------------------------------------------
  // Zeroes, in place, what each step accumulates anew: the region totals,
  // the three averages, the over-MIC and at-risk fields, the seven per-step
  // counters (none in the legacy edition) and the distribution. Cumulative
  // counters, AUC and Cmax stay.
  void resetStepStats();
  // The STAT_COLUMN_COUNT column values in header order; a value whose divisor is 0 is 0
  // (the normal-tissue average: a divisor below 1).
  void getStatValues(const StatDivisors& divisors, std::array<double, STAT_COLUMN_COUNT>& values) const;

  // --- Access --------------------------------------------------------------
  const Pos2D& getDim() const
  {
    return _dim;
  }
  const std::string& getName() const
  {
    return _name;
  }
  void setName(const std::string& name)
  {
    _name = name;
  }
  std::vector<double>& getPMat()
  {
    return _pMat;
  }
  const std::vector<double>& getPMat() const
  {
    return _pMat;
  }
  AntibioticGrid* getCurrentGrid()
  {
    return _currentGrid;
  }
  AntibioticGrid* getNextGrid()
  {
    return _nextGrid;
  }
  const AntibioticGrid* getCurrentGrid() const
  {
    return _currentGrid;
  }
  const AntibioticGrid* getNextGrid() const
  {
    return _nextGrid;
  }
  // Exchanges the roles of the two concentration grids after a diffusion step.
  void swapGrids()
  {
    std::swap(_currentGrid, _nextGrid);
  }
  std::valarray<double>& getInitvector()
  {
    return _initvector;
  }
  const std::valarray<double>& getInitvector() const
  {
    return _initvector;
  }
  YbAccumulator<double>& getDrugDistStat()
  {
    return _drugDistStat;
  }
  const YbAccumulator<double>& getDrugDistStat() const
  {
    return _drugDistStat;
  }

#define YB_DRUG_SPECIAL(edition, member)
#define YB_DRUG_PARAM_ACCESSORS(type, member, Name) \
  type get##Name() const                            \
  {                                                 \
    return _##member;                               \
  }                                                 \
  void set##Name(type v)                            \
  {                                                 \
    _##member = v;                                  \
  }
#define YB_DRUG_PARAM(edition, type, member, Name) YB_ROW_IN(edition, YB_DRUG_PARAM_ACCESSORS(type, member, Name))
#define YB_DRUG_VALUE_ACCESSORS(member, Name) \
  double get##Name() const                    \
  {                                           \
    return _##member;                         \
  }                                           \
  void set##Name(double v)                    \
  {                                           \
    _##member = v;                            \
  }                                           \
  void inc##Name(double v = 1.0)              \
  {                                           \
    _##member += v;                           \
  }
#define YB_DRUG_VALUE(edition, member, Name) YB_ROW_IN(edition, YB_DRUG_VALUE_ACCESSORS(member, Name))
#define YB_DRUG_VECTOR_ACCESSORS(member, Name) \
  std::vector<double>& get##Name()             \
  {                                            \
    return _##member;                          \
  }                                            \
  const std::vector<double>& get##Name() const \
  {                                            \
    return _##member;                          \
  }
#define YB_DRUG_VECTOR(edition, member, Name) YB_ROW_IN(edition, YB_DRUG_VECTOR_ACCESSORS(member, Name))
#define YB_DRUG_COUNTER_ACCESSORS(member, Name) \
  DrugMtbStat& get##Name()                      \
  {                                             \
    return _##member;                           \
  }                                             \
  const DrugMtbStat& get##Name() const          \
  {                                             \
    return _##member;                           \
  }
#define YB_DRUG_COUNTER(edition, member, Name) YB_ROW_IN(edition, YB_DRUG_COUNTER_ACCESSORS(member, Name))
#include "model/drugs/antibioticsimulationgrid.def"
#undef YB_DRUG_COUNTER_ACCESSORS
#undef YB_DRUG_VECTOR_ACCESSORS
#undef YB_DRUG_VALUE_ACCESSORS
#undef YB_DRUG_PARAM_ACCESSORS
#undef YB_DRUG_SPECIAL
#undef YB_DRUG_PARAM
#undef YB_DRUG_VALUE
#undef YB_DRUG_VECTOR
#undef YB_DRUG_COUNTER

protected:
  // Steps 1 to 8 of a new record: every field zero and sized for _dim.
  void sizeFields();
  // The resistance and efflux counters' part of resetStepStats and
  // getStatValues (the columns from FIRST_INTEGER_STAT_COLUMN on); nothing
  // in the legacy edition, which has none.
  void resetStepCounters();
  void putCounterValues(std::array<double, STAT_COLUMN_COUNT>& values) const;
  // The lymph-node concentration column: the compartment concentration over
  // the volume of distribution there, 0 without that volume in the
  // simulator; the legacy edition divides without a guard (an infinite
  // value, NaN with no drug there either).
  double lymphNodeConcentration() const;
  // How the "not found" messages of a drug's element at path name it: by
  // the path (YB.Drugs.INH) in the simulator, by the drug's name (INH) in
  // the legacy edition. Defined in each edition's wing.
  std::string sectionInMessages(const std::string& path) const;
  void readDrugsSection(const boost::property_tree::ptree& attributes, const std::string& section);
  void readDDTSSection(const boost::property_tree::ptree& attributes, const std::string& section);
  void applyInitElement(const boost::property_tree::ptree& attributes);

  Pos2D _dim;         // the grid size without border
  std::string _name;  // e.g. "INH"
#define YB_DRUG_SPECIAL(edition, member)
#define YB_DRUG_PARAM(edition, type, member, Name) YB_ROW_IN(edition, type _##member;)
#define YB_DRUG_VALUE(edition, member, Name) YB_ROW_IN(edition, double _##member;)
#define YB_DRUG_VECTOR(edition, member, Name) YB_ROW_IN(edition, std::vector<double> _##member;)
#define YB_DRUG_COUNTER(edition, member, Name) YB_ROW_IN(edition, DrugMtbStat _##member;)
#include "model/drugs/antibioticsimulationgrid.def"
#undef YB_DRUG_SPECIAL
#undef YB_DRUG_PARAM
#undef YB_DRUG_VALUE
#undef YB_DRUG_VECTOR
#undef YB_DRUG_COUNTER
  // No-flux propagation factors of the spectral solver: the first nx ny
  // entries, i ny + j for row i and column j.
  std::vector<double> _pMat;
  AntibioticGrid* _currentGrid;
  AntibioticGrid* _nextGrid;
  std::valarray<double> _initvector;  // state of the pharmacokinetic equations, 5 values
  YbAccumulator<double> _drugDistStat;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
  // Refuses a read record whose grids, factors or windows do not fit its _dim.
  void checkLoadedSizes() const;
};

#endif
