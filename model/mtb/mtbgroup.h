#ifndef YB_MODEL_MTB_MTBGROUP_H
#define YB_MODEL_MTB_MTBGROUP_H

#include "model/core/archivefwd.h"
#include "model/core/edition.h"
#include "model/core/mtbgrouplocation.h"
#include "model/core/pos2d.h"
#include "model/mtb/mtbstate.h"

#include <cstdint>
#include <string>
#include <vector>

class AntibioticConcentration;
class AntibioticSimulationGrid;
class Mtb;
class MtbStat;
class MtbStats;
class Nutrients;
class Stats;
class MtbTissue;

// All bacteria of one place (a grid compartment or a macrophage) behind one
// interface; the representations keep them as counts or as bacterium agents,
// with or without metabolic growth. One model uses one representation
// everywhere. Counts are doubles in every representation (agent groups
// report whole numbers); "killed" results are bacteria moved from active to
// dead.
//
// The grid keeps one group per compartment and rewrites only its location
// (caseation and healing); the grid pair owns and deletes those groups. A
// macrophage owns its own group. Operations a representation does not need
// do nothing there.
class MtbGroup
{
public:
  typedef MtbStateDef::State State;

  // Stored in saved states.
  enum MTB_GROUP_TYPE : std::int32_t
  {
    MTB_NUMBERS = 0,  // bacteria held as counts
    MTB_AGENTS = 1    // bacteria held as bacterium agents
  };

  virtual ~MtbGroup() {}

  // Number of bacteria of state s in the group.
  virtual double getCount(State s) const = 0;
  // Growth per time step: counts their own rate; agents the mean stored rate
  // of the active agents (0 without any); metabolic kinds the lookup for n in
  // the given volume.
  virtual double getGrowthRate(const Nutrients& n, bool interpolate, double volume) const = 0;
  // Total reserve held by the group (0 for plain counts).
  virtual double getResCount() const = 0;
#if !YB_LEGACY
  // Add the group's resistant bacteria to the drug records' current, then
  // cumulative counters, and those with induced efflux pumps (agents only).
  // The legacy edition's bacteria neither turn resistant nor pump drug out.
  virtual void updateResistantCounts() = 0;
  virtual void updateCumulativeResistantCounts() = 0;
  virtual void updateEffluxCounts() = 0;
  // Adds the group's growth-rate samples to mtbStats and to the total record
  // of stats (growthRateHistogramIndex); nothing when stats has no bins.
  virtual void updateMtbStats(Stats& stats, MtbStats& mtbStats) = 0;
  // Efflux-pump induction of each bacterium agent from the compartment's or
  // the host's drug concentrations (agents only).
  virtual void updateEffluxPumpsExtracellular(bool drugsActive, int time, Pos2D pos) = 0;
  virtual void updateEffluxPumpsIntracellular(bool drugsActive, int time,
                                              std::vector<AntibioticConcentration*>& cellConcentrations) = 0;
#else
  // Adds the group's active bacteria to the growth-rate, biomass and reserve
  // histograms of stats (location 1: those inside a macrophage, any other
  // value: a compartment's; and always the all-bacteria ones), binned by
  // stat, and the TAG they lost to the reserve limit to TotTagLost. A bin is
  // kept inside the histogram's own length; an empty histogram takes nothing.
  virtual void updateMtbStats(Stats& stats, MtbStat stat, int location) = 0;
#endif
  // Counts: the active count; agents: summed biomass of the active agents.
  virtual double getBiomassCount() const = 0;
  // One time step of growth inside a macrophage; bacteria lost while growing
  // go to stats' TotStarveKill, the increase to FixedMtbCEQ.
  virtual void intGrow(int time, Nutrients& n, bool interpolate, bool randomize, Stats& stats) = 0;
  // One time step of growth in a compartment with caseatedNeighbours caseated
  // compartments around it (Mtb.Numbers.noGrowthExtMtbCaseated for a
  // caseated one).
  virtual void extGrow(int time, int caseatedNeighbours, Nutrients& n, bool interpolate, bool randomize,
                       Stats& stats) = 0;
  // Moves n active bacteria from source (a compartment's group) into this
  // group, with their share of the source's reserve.
  virtual void uptake(MtbGroup* source, double n) = 0;
  // Empties the group: the fraction of each state goes to the extracellular
  // groups of the 3 x 3 block around pos (wrapped); returns the active rest,
  // which the caller places.
  virtual double disperse(MtbTissue& grid, Pos2D pos, double fraction) = 0;
  // The same for one state; returns what was not dispersed.
  virtual double disperse(State s, MtbTissue& grid, Pos2D pos, double fraction) = 0;
  // Moves every bacterium of both states, and the whole reserve, into dest.
  virtual void releaseAll(MtbGroup* dest) = 0;
  // Moves n bacteria of state s into dest.
  virtual void release(State s, MtbGroup* dest, double n) = 0;
  // Drug killing by the compartment's free drug at pos, or by the host
  // macrophage's drug amounts (one entry per drug record, in record order).
  // Nothing, and 0, unless drugsActive. Return the number killed.
  virtual double drugKillingExtraCellular(bool drugsActive, const std::vector<AntibioticSimulationGrid*>& drugs,
                                          const Pos2D& pos) = 0;
  virtual double drugKillingIntraCellular(bool drugsActive, const std::vector<AntibioticConcentration*>& drugs) = 0;
  // Random killing of bacteria held in caseum; returns the number killed.
  virtual double caseatedKilling() = 0;
  // Every active bacterium dies; returns the number killed.
  virtual double killAll() = 0;
  // n active bacteria die; returns the number killed.
  virtual double kill(double n) = 0;
  // One time step of decay of the dead bacteria.
  virtual void decay() = 0;
  // The bacterium agents of state s (always empty for counts).
  virtual const std::vector<Mtb*>& getMtbList(State s) const = 0;
  virtual std::vector<Mtb*>& getMtbList(State s) = 0;
  // Moves up to n bacteria of state s into dest (never more than held).
  virtual void transferTo(State s, MtbGroup* dest, double n) = 0;
  // Moves up to n bacteria of state s from source into this group.
  virtual void transferFrom(State s, MtbGroup* source, double n) = 0;
  // Marks bacterium agents for tracking (agents only).
  virtual void setMtbTracking(std::vector<Mtb*>& list, bool on) = 0;
  // Adds n new bacteria of state s; agent groups create agents carrying the
  // grid's drug list, count groups add to the count.
  virtual void inc(State s, double n, MtbTissue& grid) = 0;
  // Adds n to the count of state s (counts only).
  virtual void inc(State s, double n) = 0;
  // A deep copy of the group, its bacteria included; the caller owns it.
  virtual MtbGroup* clone() const = 0;

  MTB_GROUP_TYPE getGroupType() const
  {
    return _groupType;
  }
  MtbGroupLocation getLocation() const
  {
    return _location;
  }
  void setLocation(MtbGroupLocation location)
  {
    _location = location;
  }

  // The bin of one growth-rate sample in a histogram of nBins bins over
  // [minRate, maxRate]: (rate - minRate) / (maxRate - minRate) * nBins
  // truncated toward zero. A bin at or above nBins becomes nBins - 1, one
  // below 0 becomes 0, each after a growthRateHistogramWarning (a rate less
  // than one bin below the minimum truncates to 0 and does not warn).
  // Returns -1, and warns about nothing, when nBins < 1: nothing is recorded.
  static int growthRateHistogramIndex(const char* where, double rate, const std::string& statName, double minRate,
                                      double maxRate, int nBins);

  // One warning line on standard error for a rate outside the histogram,
  // while warningCount <= 10; the eleventh is followed by the limit line and
  // from then on nothing is printed (the count stays at 11).
  static void growthRateHistogramWarning(const char* where, double rate, const std::string& statName, double max,
                                         int idx);

  // Histogram warnings printed so far; travels with saved states.
  static int warningCount;

protected:
  MtbGroup(MTB_GROUP_TYPE groupType, MtbGroupLocation location) : _groupType(groupType), _location(location) {}
  MtbGroup(const MtbGroup&) = default;
  MtbGroup& operator=(const MtbGroup&) = default;

  MTB_GROUP_TYPE _groupType;
  MtbGroupLocation _location;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
  // This edition's own elements, after _groupType (its state wing): the
  // simulator's _location; a legacy state keeps none, the grid and the
  // macrophage that read a group give it one.
  template <class Archive>
  void serializeOwn(Archive& ar);
};

#endif
