#ifndef YB_MODEL_MTB_MTBGROUP_H
#define YB_MODEL_MTB_MTBGROUP_H

#include "model/mtb/mtbgrouplocation.h"
#include "model/mtb/mtbstate.h"

#include <cstdint>
#include <string>

// All bacteria of one place (a grid compartment or a macrophage) behind one
// interface; the representations keep them as counts or as bacterium agents,
// with or without metabolic growth. One model uses one representation
// everywhere.
//
// The grid keeps one group per compartment and rewrites only its location
// (caseation and healing); the grid pair owns and deletes those groups.
class MtbGroup
{
public:
  // Stored in saved states.
  enum MTB_GROUP_TYPE : std::int32_t
  {
    MTB_NUMBERS = 0,  // bacteria held as counts
    MTB_AGENTS = 1    // bacteria held as bacterium agents
  };

  virtual ~MtbGroup() {}

  // Number of bacteria of state s in the group (whole numbers for agents).
  virtual double getCount(MtbStateDef::State s) const = 0;
  // A deep copy of the group, its bacteria included; the caller owns it.
  virtual MtbGroup* clone() const = 0;

  MTB_GROUP_TYPE getGroupType() const { return _groupType; }
  MtbGroupLocation getLocation() const { return _location; }
  void setLocation(MtbGroupLocation location) { _location = location; }

  // The bin of one growth-rate sample in a histogram of nBins bins over
  // [minRate, maxRate]: (rate - minRate) / (maxRate - minRate) * nBins
  // truncated toward zero. A bin at or above nBins becomes nBins - 1, one
  // below 0 becomes 0, each after a growthRateHistogramWarning (a rate less
  // than one bin below the minimum truncates to 0 and does not warn).
  // Returns -1, and warns about nothing, when nBins < 1: nothing is recorded.
  static int growthRateHistogramIndex(const std::string& where, double rate, const std::string& statName,
                                      double minRate, double maxRate, int nBins);

  // One warning line on standard error for a rate outside the histogram,
  // while warningCount <= 10; the eleventh is followed by the limit line and
  // from then on nothing is printed (the count stays at 11).
  static void growthRateHistogramWarning(std::string where, double rate, std::string statName, double max,
                                         int idx);

  // Histogram warnings printed so far; travels with saved states.
  static int warningCount;

protected:
  MtbGroup(MTB_GROUP_TYPE groupType, MtbGroupLocation location) : _groupType(groupType), _location(location) {}
  MtbGroup(const MtbGroup&) = default;
  MtbGroup& operator=(const MtbGroup&) = default;

  MTB_GROUP_TYPE _groupType;
  MtbGroupLocation _location;
};

#endif
