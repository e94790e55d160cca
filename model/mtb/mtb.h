#ifndef YB_MODEL_MTB_MTB_H
#define YB_MODEL_MTB_MTB_H

#include "model/agentbase/agent.h"
#include "model/core/archivefwd.h"
#include "model/core/mtbgrouplocation.h"
#include "model/mtb/mtbstate.h"

#include <cstdint>
#include <vector>

class AntibioticConcentration;
class MtbTissue;
class Nutrients;

// One bacterium held as an agent by the agent representations of a bacteria
// group, never in grid slots or agent lists; the group owns it. It grows (by
// the fixed law or from the metabolic table), divides, starves, and carries
// its own drug entries (one per drug record, in grid order; owned), through
// which it becomes resistant and induces efflux pumps (not in the legacy
// edition, whose bacteria do neither). The cell operations
// of Agent (movement, secretion, states, statistics, killing) are empty.
//
// Draws from g_Rand: a new bacterium takes the Agent constructor's draws, then
// one real when its rate is randomised; clone none; divide one real for the
// side, then one real per eligible entry in each resistance and compensation
// pass.
class Mtb : public Agent, public MtbStateDef
{
public:
  // Dead, every number 0, no drug entries (a saved state fills it).
  Mtb();
  // A new bacterium of state s: initial biomass and reserve, stored growth
  // rate 0, one fresh drug entry per drug record of the grid.
  Mtb(int birthTime, Pos2D pos, State s, MtbTissue& grid);
  // The same, with stored growth rate (uniform real in [min, max) when
  // randomize, else rate) minus 1.0.
  Mtb(int birthTime, Pos2D pos, State s, bool randomize, double min, double max, double rate, MtbTissue& grid);
  Mtb& operator=(const Mtb&) = delete;
  ~Mtb() override;

  void move(YbGrid&, int) override {}
  void secrete(YbGrid&, const StepSwitches&, double) override {}
  void computeNextState(const StepContext&) override {}
  void updateState() override {}
  void updateStatistics(Stats&) const override {}
  void solveDegradation(YbGrid&, double, bool, bool) override {}
  using Agent::solveDegradation;
  void kill() override {}
  void deactivate(int, Stats&) override {}
  bool isDead() const override { return state == MTB_DEAD; }
  bool isDeadNext() override { return nextState == MTB_DEAD; }
  // "Mtb - <birth> - active|dead" on standard output; another state throws
  // "Unknown Mtb state".
  void print() const override;
  AgentType getAgentType() const override { return AgentType::Mtb; }
  int getState() const override { return state; }
  // Equal in every field, id included, with its own copies of the drug entries.
  Mtb* clone() const override;

  // Replaces each of other's drug entries (not deleting them) by a copy of
  // this bacterium's entry at the same index; the lists must be equally long.
  void deepCopy(Mtb* other) const;

  // The fixed growth law; count is the group's number of active bacteria.
  double getGrowthRate(MtbGroupLocation location, bool randomize, int time, int caseatedNeighbours, int count) const;
  // The table growth rate for the nutrients and this bacterium's reserve.
  double getGrowthRate(const Nutrients& nutrients, bool interpolate, double volume) const;
  // One growth step by the fixed law; returns the daughter (caller owns) or
  // null. Starvation adds 1.0 to starved.
  Mtb* grow(int time, double& starved, int caseatedNeighbours, int count, bool randomize, MtbGroupLocation location,
            double mutationRounds);
  // One growth step from the metabolic table; outside a macrophage the
  // bacterium eats from nutrients (floored at 0).
  Mtb* grow(int time, Nutrients& nutrients, bool interpolate, double& starved, MtbGroupLocation location,
            double mutationRounds);
  // Splits off a daughter (caller owns) that takes a new id and may mutate
  // in floor(mutationRounds) rounds.
  Mtb* divide(int time, MtbGroupLocation location, double mutationRounds);

#if !YB_LEGACY
  // Resistance and efflux (drug records' constants; see the .cpp).
  void changeMtbToResistant(AntibioticConcentration& entry);
  bool isResistant() const;
  void mutateForAntibioticResistance(double p);
  void mutateForCompensatoryMutations(double p);
  // (0.9 c^h / (1 - 0.9))^(1 / h): the 90 % effect concentration.
  static double ec90(double c50, double hill);
  void updateEffluxPumps(double concentration, double ec90, AntibioticConcentration& entry, int time);
  void updateEffluxPumpsExtracellular(MtbGroupLocation location, int time, Pos2D pos);
  // The host's list must be at least as long as the bacterium's
  // (std::out_of_range otherwise).
  void updateEffluxPumpsIntracellular(int time, std::vector<AntibioticConcentration*>& cellConcentrations);
  void updateCumulativeResistanceStats(MtbGroupLocation location);
#endif

  void setState(State s)
  {
    state = nextState = s;
  }
  int getDecayClock() const
  {
    return _decayClock;
  }
  void setDecayClock(int steps)
  {
    _decayClock = steps;
  }
  bool getMtbTracking() const
  {
    return mtbTracking;
  }
  void setMtbTracking(bool on)
  {
    mtbTracking = on;
  }
  double getReserve() const
  {
    return reserve;
  }
  double getBiomass() const
  {
    return biomass;
  }
  double getStoredGrowthRate() const
  {
    return storedGrowthRate;
  }
  void setStoredGrowthRate(double rate)
  {
    storedGrowthRate = rate;
  }
  double getStoredResProduction() const
  {
    return reserveProduction;
  }
  double getStoredResConsumption() const
  {
    return reserveConsumption;
  }
  double getStoredO2delta() const
  {
    return O2delta;
  }
  double getStoredGlcDelta() const
  {
    return GlcDelta;
  }
  double getStoredTAGdelta() const
  {
    return TAGdelta;
  }
  double getStoredBiomassDegRate() const
  {
    return biomassDegRate;
  }
  double getStoredEffectiveGrowthRate() const
  {
    return effectiveGrowthRate;
  }
  double getStoredTagLost() const
  {
    return tagLostMaxReserveCorrection;
  }
  int getGenerationTime() const
  {
    return generationTime;
  }
  int getNrDivisions() const
  {
    return nrDivisions;
  }
  std::uint64_t getParentID() const
  {
    return parentID;
  }
  std::vector<AntibioticConcentration*>& getAbxConcentrationList()
  {
    return abxConcentrationList;
  }
  const std::vector<AntibioticConcentration*>& getAbxConcentrationList() const
  {
    return abxConcentrationList;
  }

protected:
  Mtb(const Mtb&) = default;  // shares the entries; clone copies them

private:
  // Division or starvation after growth (both growth laws).
  Mtb* divideOrStarve(int time, double& starved, MtbGroupLocation location, double mutationRounds);
  // A new daughter of the given generation mutates in floor(mutationRounds)
  // rounds and is counted at location; the legacy edition's bacteria do not
  // mutate to resistance.
  void mutateAtDivision(int generation, MtbGroupLocation location, double mutationRounds);

  State state;
  State nextState;
  double biomass;
  double reserve;
  double storedGrowthRate;
  bool mtbTracking;
  double reserveProduction;
  double reserveConsumption;
  double O2delta;
  double GlcDelta;
  double TAGdelta;
  double biomassDegRate;
  double effectiveGrowthRate;
  double tagLostMaxReserveCorrection;
  int generationTime;
  int nrDivisions;
  std::uint64_t parentID;  // ids are 64-bit
  std::vector<AntibioticConcentration*> abxConcentrationList;
  int _decayClock;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
  // This edition's own elements at a point of the walk (its state wing): the
  // simulator's reserve correction after effectiveGrowthRate and its drug
  // states after parentID; the legacy edition keeps neither per bacterium.
  enum class SavedPoint
  {
    afterGrowthRate,
    afterParent
  };
  template <class Archive>
  void serializeOwn(Archive& ar, SavedPoint point);
};

std::ostream& operator<<(std::ostream& os, MtbStateDef::State s);

#endif
