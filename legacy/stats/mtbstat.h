#ifndef YB_LEGACY_STATS_MTBSTAT_H
#define YB_LEGACY_STATS_MTBSTAT_H

#include "model/core/archivefwd.h"

// How the legacy statistics bin the bacteria: the number of bins of the
// growth-rate, biomass and reserve histograms and the growth-rate bounds of
// the extracellular, intracellular and all-bacteria histograms. A plain value
// record, built once at start-up and copied down to every model.
class MtbStat
{
public:
  // The counts are read as signed ints (4294967295 is -1). Bacteria as
  // numbers keep no biomass bins, and without the lookup table no reserve
  // bins either; with either, the growth bounds are Mtb.minGrowthBin and
  // Mtb.maxGrowthBin, else the Mtb.Numbers growth-rate bounds. A count below
  // 1 that is kept prints "*** ERROR: invalid mtb number of <what> samples of
  // <n>, it should be >= 1." between empty lines on standard error and throws
  // std::runtime_error "Fatal error"; the growth count is checked first,
  // before any parameter is read.
  MtbStat(unsigned growthRateSamples, bool fba, bool mtbAsAgents, unsigned biomassSamples, unsigned reserveSamples);

  int growthRateSamples;
  int biomassSamples;
  int reserveSamples;
  double minExtGrowthRate;
  double maxExtGrowthRate;
  double minIntGrowthRate;
  double maxIntGrowthRate;
  double minTotGrowthRate;
  double maxTotGrowthRate;

private:
  // The saved-state elements: the nine members in this order (defined in
  // legacy/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
