#ifndef YB_MODEL_STATS_MTBSTATS_H
#define YB_MODEL_STATS_MTBSTATS_H

#include "model/core/archivefwd.h"
#include "model/stats/statsaccumulator.h"

#include <string>
#include <vector>

// Growth statistics of one population of bacteria ("intra-cellular",
// "extra-cellular" or "total"): the growth-rate range of its histogram,
// running statistics of growth rates, biomasses and reserves, and three
// histograms of them (counts held as doubles). A plain value: copies are deep.
// The bacteria groups add samples and bins; the statistics record empties it
// once per step with reset().
class MtbStats
{
public:
  // Histograms of growthRateSamples, biomassSamples and reserveSamples zeros.
  // With useFba the range is Mtb.minGrowthBin to Mtb.maxGrowthBin (read from
  // the parameter singleton) in place of the given one.
  MtbStats(const std::string& name, unsigned growthRateSamples, bool useFba, double minGrowthRate, double maxGrowthRate,
           unsigned biomassSamples, unsigned reserveSamples);

  const std::string& getName() const { return _name; }
  double getMinGrowthRate() const { return _minGrowthRate; }
  double getMaxGrowthRate() const { return _maxGrowthRate; }

  StatsAccumulator& getGrowthRateStats() { return _growthRateStats; }
  StatsAccumulator& getBiomassStats() { return _biomassStats; }
  StatsAccumulator& getReserveStats() { return _reserveStats; }
  const StatsAccumulator& getGrowthRateStats() const { return _growthRateStats; }
  const StatsAccumulator& getBiomassStats() const { return _biomassStats; }
  const StatsAccumulator& getReserveStats() const { return _reserveStats; }

  std::vector<double>& getGrowthRateFreq() { return _growthRateFreq; }
  std::vector<double>& getBiomassRateFreq() { return _biomassRateFreq; }
  std::vector<double>& getReserveRateFreq() { return _reserveRateFreq; }
  const std::vector<double>& getGrowthRateFreq() const { return _growthRateFreq; }
  const std::vector<double>& getBiomassRateFreq() const { return _biomassRateFreq; }
  const std::vector<double>& getReserveRateFreq() const { return _reserveRateFreq; }

  // Empties the three accumulators and zeroes every histogram bin; the
  // histogram lengths stay.
  void reset();

  // The text entry "mtb stat type" (the name), then "minGrowthRate" and
  // "maxGrowthRate"; every description empty.
  template <class Visitor>
  void visitProperties(Visitor& v) const
  {
    v.visit("mtb stat type", _name.c_str(), "");
    v.visit("minGrowthRate", _minGrowthRate, "");
    v.visit("maxGrowthRate", _maxGrowthRate, "");
  }

private:
  // The name, the range and the three histograms; the accumulators are not saved.
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);

  std::string _name;
  double _minGrowthRate;
  double _maxGrowthRate;
  StatsAccumulator _growthRateStats;
  StatsAccumulator _biomassStats;
  StatsAccumulator _reserveStats;
  std::vector<double> _growthRateFreq;
  std::vector<double> _biomassRateFreq;
  std::vector<double> _reserveRateFreq;
};

#endif
