#ifndef YB_MODEL_DRUGS_ANTIBIOTICCONCENTRATION_H
#define YB_MODEL_DRUGS_ANTIBIOTICCONCENTRATION_H

#include "model/core/agenttype.h"
#include "model/core/archivefwd.h"
#include "model/drugs/antibioticsimulationgrid.h"

#include <cmath>
#include <cstdint>
#include <vector>

// What one carrier (a macrophage, a bacterium agent, a shell of a delivery
// particle) holds of one drug, with the bacterium's own resistance and
// efflux state for it (not in the legacy edition, whose bacteria neither
// turn resistant nor pump drug out). A carrier holds one entry per drug
// record, in the order of the grid's drug list; it owns its entries, an
// entry never owns its record.
class AntibioticConcentration
{
public:
  // A fresh entry of the drug: nothing held, release clock at
  // -DDTS.Surf.lagTime, the record's load mass; and (not in the legacy
  // edition) the record's C50s, not resistant, no compensatory mutation,
  // pumps off and Drugs.effluxInductionStatInterval history bits, all clear.
  explicit AntibioticConcentration(AntibioticSimulationGrid* abxgrid);
  // No record, every number 0, flags clear, no history: for the saved-state reader.
  AntibioticConcentration();
  AntibioticConcentration(const AntibioticConcentration&) = default;
  AntibioticConcentration& operator=(const AntibioticConcentration&) = default;
  virtual ~AntibioticConcentration() {}

  // The concentration c a bacterium sees: c times the drug's
  // concentrationChangeByEfflux while its pumps are on, else c (always c in
  // the legacy edition, which has no pumps).
  double effectiveConcentration(double c) const;
  // The C50s the bacterium is killed with: its own, which resistance raises;
  // in the legacy edition, without resistance, its drug's.
  double getMtbSpecificC50Extra() const;
  double getMtbSpecificC50Intra() const;
  double getMtbSpecificC50Nonrep() const;
  // The sigmoid Emax killing-rate constant emax c^hill / (c^hill + c50^hill);
  // 0 when the denominator is 0 (c and c50 both 0).
  static double killingRateConstFromEmax(double emax, double c, double hill, double c50)
  {
    const double ch = std::pow(c, hill);
    const double denominator = ch + std::pow(c50, hill);
    return denominator == 0.0 ? 0.0 : emax * ch / denominator;
  }

  // Replaces dst[i], for every index of src, by a new copy of src[i] (same
  // record). dst must hold at least src.size() entries; the pointers it held
  // there are overwritten, not deleted (the caller copied them from src).
  static void cloneAntibioticConcentrationList(const std::vector<AntibioticConcentration*>& src,
                                               std::vector<AntibioticConcentration*>& dst);
  // Points entry i at records[i], after a copy of the simulation. Lists of
  // different lengths print which agent's list is wrong (type and id) and
  // throw "Fatal error".
  static void updateAntibioticConcentrationList(std::vector<AntibioticConcentration*>& list,
                                                const std::vector<AntibioticSimulationGrid*>& records, AgentType type,
                                                std::uint64_t id);

  AntibioticSimulationGrid* getAbxgrid() const { return _abxgrid; }
  void setAbxgrid(AntibioticSimulationGrid* abxgrid) { _abxgrid = abxgrid; }
  double getConcentration() const { return _concentration; }
  void setConcentration(double c) { _concentration = c; }
  double getReleaseTime() const { return _releaseTime; }
  void setReleaseTime(double t) { _releaseTime = t; }
  double getCurrentLoadMass() const { return _currentLoadMass; }
  void setCurrentLoadMass(double m) { _currentLoadMass = m; }

protected:
  // What a fresh entry holds of the bacterium's own state: the record's
  // C50s and a clear history (nothing in the legacy edition).
  void startResistanceAndEfflux();

  AntibioticSimulationGrid* _abxgrid;  // not owned
  // Intracellular concentration of a macrophage (amount / 4.85e-12 L), or
  // drug mass per um^3 of a particle's shell.
  double _concentration;
  double _releaseTime;      // a particle's surface-erosion clock
  double _currentLoadMass;  // mg still loaded in a particle
#if !YB_LEGACY
public:
  // The simulator's own: the bacterium's resistance and efflux state.
  bool getIsGeneticallyResistant() const
  {
    return _isGeneticallyResistant;
  }
  void setIsGeneticallyResistant(bool b)
  {
    _isGeneticallyResistant = b;
  }
  bool getHasCompensatoryMutation() const
  {
    return _hasCompensatoryMutation;
  }
  void setHasCompensatoryMutation(bool b)
  {
    _hasCompensatoryMutation = b;
  }
  void setMtbSpecificC50Extra(double c)
  {
    _mtbSpecificC50Extra = c;
  }
  void setMtbSpecificC50Intra(double c)
  {
    _mtbSpecificC50Intra = c;
  }
  void setMtbSpecificC50Nonrep(double c)
  {
    _mtbSpecificC50Nonrep = c;
  }
  bool getHasEffluxPumps() const
  {
    return _hasEffluxPumps;
  }
  void setHasEffluxPumps(bool b)
  {
    _hasEffluxPumps = b;
  }
  // Bit t mod Drugs.effluxInductionStatInterval: whether the concentration
  // lay in the efflux induction range at time step t.
  std::vector<bool>& getTimeInEffluxInducingRange()
  {
    return _timeInEffluxInducingRange;
  }
  const std::vector<bool>& getTimeInEffluxInducingRange() const
  {
    return _timeInEffluxInducingRange;
  }
  // Sets bit i (< the history's length) and keeps the count of set bits.
  void setTimeInEffluxInducingRange(std::size_t i, bool b)
  {
    if (_timeInEffluxInducingRange[i] != b)
    {
      _effluxInducingCount += b ? 1 : -1;
      _timeInEffluxInducingRange[i] = b;
    }
  }
  // The set bits of the history, kept beside it so that an induction step
  // need not count them. Writing the history through its reference leaves
  // the count behind: recountEffluxInducing() rebuilds it (after a load).
  int getEffluxInducingCount() const
  {
    return _effluxInducingCount;
  }
  void recountEffluxInducing();

protected:
  bool _isGeneticallyResistant = false;
  bool _hasCompensatoryMutation = false;
  double _mtbSpecificC50Extra = 0.0;
  double _mtbSpecificC50Intra = 0.0;
  double _mtbSpecificC50Nonrep = 0.0;
  bool _hasEffluxPumps = false;
  std::vector<bool> _timeInEffluxInducingRange;
  int _effluxInducingCount = 0;  // set bits of the history; not saved, recounted
#endif

  // The saved-state elements (defined in model/state/), the edition's own
  // (the simulator's resistance and efflux; defined in the wings) after the
  // load mass.
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
  template <class Archive>
  void serializeOwn(Archive& ar);
};

#endif
