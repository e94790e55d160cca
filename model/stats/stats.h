#ifndef YB_MODEL_STATS_STATS_H
#define YB_MODEL_STATS_STATS_H

#include "model/core/archivefwd.h"
#include "model/core/edition.h"
#include "model/stats/granulomaextent.h"
#include "model/stats/mtbstats.h"
#include "model/stats/statsaccumulator.h"
#include "model/stats/statsindex.h"
#include "model/stats/ybstatus.h"

#include <array>
#include <cstdint>
#include <vector>

class AreaCellDensityExtent;
class MtbExtent;
class MtbGroup;
class MtbStat;

// The nine bacterial histograms of the legacy record: member, accessor.
#define YB_STATS_LEGACY_HISTOGRAMS(X)       \
  X(growthIntRateFreq, GrowthIntRateFreq)   \
  X(growthExtRateFreq, GrowthExtRateFreq)   \
  X(growthRateFreq, GrowthRateFreq)         \
  X(biomassIntRateFreq, BiomassIntRateFreq) \
  X(biomassExtRateFreq, BiomassExtRateFreq) \
  X(biomassRateFreq, BiomassRateFreq)       \
  X(reserveIntRateFreq, ReserveIntRateFreq) \
  X(reserveExtRateFreq, ReserveExtRateFreq) \
  X(reserveRateFreq, ReserveRateFreq)

// The statistics record of one time step: the visible fields of stats.def
// (13 groups, walked in table order by visit), per-state and oxygen
// accumulators, the three MtbStats, the intracellular-bacteria histogram, the
// T-cell interaction vectors and the three granuloma extents.
//
// The legacy edition's record is a flat value: the fields of its own rows (11
// groups), the oxygen and STAT1/STAT3 accumulators, the intracellular-bacteria
// histogram and nine bacterial histograms sized by an MtbStat; no extents,
// MtbStats or interaction vectors. Copies are member-wise (a vector assigned
// into keeps its storage when it is large enough).
//
// Field access, generated per row of stats.def, for a field _Name:
//   scalar T:   T getName() const; void setName(T); void incName(T v = 1);
//   array T[n]: T getName(int i) const; void setName(int i, T); void incName(int i, T v = 1);
//               const T* getNameArray() const;
// (Name with a capital first letter: _collagen has getCollagen.)
//
// Ownership: the record owns its extents. A copy clones them, so a copy shares
// no extent with its source; the destructor frees them.
//
// The constructors, and the accessors and members of one edition alone, stand
// in the edition block at the end of the class.
class Stats
{
public:
  // Marker of a group title in visit.
  struct group_type
  {
  };

#define YB_STATS_GROUP(edition, title)
#define YB_STATS_SCALAR_ACCESSORS(type, name, Acc, desc, reset) \
  type get##Acc() const                                         \
  {                                                             \
    return _##name;                                             \
  }                                                             \
  void set##Acc(type v)                                         \
  {                                                             \
    _##name = v;                                                \
  }                                                             \
  void inc##Acc(type v = type(1))                               \
  {                                                             \
    _##name = type(_##name + v);                                \
  }
#define YB_STATS_SCALAR(edition, type, name, Acc, desc, reset) \
  YB_ROW_IN(edition, YB_STATS_SCALAR_ACCESSORS(type, name, Acc, desc, reset))
#define YB_STATS_ARRAY_ACCESSORS(type, name, Acc, Index, desc, reset) \
  type get##Acc(int i) const                                          \
  {                                                                   \
    return _##name[i];                                                \
  }                                                                   \
  void set##Acc(int i, type v)                                        \
  {                                                                   \
    _##name[i] = v;                                                   \
  }                                                                   \
  void inc##Acc(int i, type v = type(1))                              \
  {                                                                   \
    _##name[i] = type(_##name[i] + v);                                \
  }                                                                   \
  const type* get##Acc##Array() const                                 \
  {                                                                   \
    return _##name.data();                                            \
  }
#define YB_STATS_ARRAY(edition, type, name, Acc, Index, desc, reset) \
  YB_ROW_IN(edition, YB_STATS_ARRAY_ACCESSORS(type, name, Acc, Index, desc, reset))
#define YB_STATS_MTB_STATS(edition)
#define YB_STATS_EXTENTS(edition)
#include "model/stats/stats.def"
#undef YB_STATS_ARRAY_ACCESSORS
#undef YB_STATS_SCALAR_ACCESSORS
#undef YB_STATS_ARRAY
#undef YB_STATS_SCALAR

  // Zeroes the fields the table marks step (in the simulator "TimePerStep"
  // too); the time step calls it at its very start.
  void resetStepStats();
  // Zeroes the fields marked agent, empties every accumulator (per state,
  // MtbStats, oxygen, STAT1/STAT3), zeroes the histograms (lengths kept) and
  // tcellMacInteraction. tcellExposedMacInteraction keeps counting.
  // Allocates nothing.
  void resetAgentStats();
  // Zeroes every visible field from "NrOfAgents" to
  // "NrTcellsInteractWithExposedMacs", empties the per-state accumulators and
  // zeroes both interaction vectors. Leaves the sample counts, MtbStats,
  // oxygen and STAT1/STAT3 accumulators, intMtbFreq, "TimePerStep" and the extents.
  void clear();

  StatsAccumulator& getO2WholeGrid()
  {
    return _o2WholeGrid;
  }
  StatsAccumulator& getO2NormalTissue()
  {
    return _o2NormalTissue;
  }
  StatsAccumulator& getO2Granuloma()
  {
    return _o2Granuloma;
  }
  const StatsAccumulator& getO2WholeGrid() const
  {
    return _o2WholeGrid;
  }
  const StatsAccumulator& getO2NormalTissue() const
  {
    return _o2NormalTissue;
  }
  const StatsAccumulator& getO2Granuloma() const
  {
    return _o2Granuloma;
  }
  // Element k counts the infected and chronically infected macrophages holding k bacteria.
  std::vector<std::uint32_t>& getIntMtbFreq()
  {
    return _intMtbFreq;
  }
  const std::vector<std::uint32_t>& getIntMtbFreq() const
  {
    return _intMtbFreq;
  }
  StatsAccumulator& getMacStat1Stat3All()
  {
    return _macStat1Stat3All;
  }
  StatsAccumulator& getMacStat1Stat3NotResting()
  {
    return _macStat1Stat3NotResting;
  }
  const StatsAccumulator& getMacStat1Stat3All() const
  {
    return _macStat1Stat3All;
  }
  const StatsAccumulator& getMacStat1Stat3NotResting() const
  {
    return _macStat1Stat3NotResting;
  }

  // Walks the visible fields in table order: per group v.visit(title,
  // group_type(), ""), then per field v.visit(name, value, description), arrays
  // as v.visit(name, const std::array<T, n>&, description, Index()); in "Misc"
  // the three MtbStats visit themselves (text entries v.visit(name, const
  // char*, "")), then per extent its CompartmentCount (int), DiameterMM and
  // ScalingFactor (double). Names and texts are valid during the call.
  template <class Visitor>
  void visit(Visitor& v) const;

private:
  // Saved state: the stored visible fields in table order, the three MtbStats,
  // intMtbFreq, the interaction vectors and the extents. Reading frees the
  // record's own extents; "TimePerStep" and the accumulators keep their values.
  // A file whose interaction vectors are not one entry per Mac state, whose
  // "Status" is not a YbStatus, or whose extents are not the three of the
  // record is refused with InvalidSavedState, freeing what was read.
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);

#define YB_STATS_SCALAR(edition, type, name, Acc, desc, reset) YB_ROW_IN(edition, type _##name;)
#define YB_STATS_ARRAY(edition, type, name, Acc, Index, desc, reset) \
  YB_ROW_IN(edition, std::array<type, StatsIndexTraits<Index>::size> _##name;)
#include "model/stats/stats.def"
#undef YB_STATS_EXTENTS
#undef YB_STATS_MTB_STATS
#undef YB_STATS_ARRAY
#undef YB_STATS_SCALAR
#undef YB_STATS_GROUP

  // This edition's own saved elements, after the table's (stats_archive.cpp
  // of its state wing); its own part of resetStepStats, resetAgentStats and of
  // clear (stats.cpp of its stats wing, beside its constructors).
  template <class Archive>
  void serializeOwn(Archive& ar);
  void resetOwnStepStats();
  void resetOwnAgentStats();
  void clearOwn();

  StatsAccumulator _o2WholeGrid;
  StatsAccumulator _o2NormalTissue;
  StatsAccumulator _o2Granuloma;
  std::vector<std::uint32_t> _intMtbFreq;
  StatsAccumulator _macStat1Stat3All;
  StatsAccumulator _macStat1Stat3NotResting;

  // What one edition's record has of its own.
#if YB_LEGACY
public:
  // Every field 0, fresh accumulators, intMtbFreq of
  // Core.Mac.nrIntMtbBurstCInf + 1 zeros (below -1 throws), and the growth,
  // biomass and reserve histograms of stat's sample counts in zeros (a count
  // below 1 gives none). The record keeps no copy of stat.
  explicit Stats(MtbStat stat);

#define YB_STATS_HISTOGRAM_ACCESS(member, Acc) \
  std::vector<double>& get##Acc()              \
  {                                            \
    return _##member;                          \
  }                                            \
  const std::vector<double>& get##Acc() const  \
  {                                            \
    return _##member;                          \
  }
  YB_STATS_LEGACY_HISTOGRAMS(YB_STATS_HISTOGRAM_ACCESS)
#undef YB_STATS_HISTOGRAM_ACCESS

  // Hands this record to group's histogram update (MtbGroup::updateMtbStats)
  // with stat and location (1 inside a macrophage, else a compartment).
  void updateMtbStatistics(MtbGroup* group, const MtbStat& stat, int location);

private:
#define YB_STATS_HISTOGRAM_MEMBER(member, Acc) std::vector<double> _##member;
  YB_STATS_LEGACY_HISTOGRAMS(YB_STATS_HISTOGRAM_MEMBER)
#undef YB_STATS_HISTOGRAM_MEMBER
#else
public:
  // Checks the counts (growthRateSamples >= 0; with mtbAsAgents
  // biomassSamples >= 0; with useFba reserveSamples >= 1), each failure
  // writing its "*** ERROR: invalid mtb number of ..." message to stderr and
  // throwing std::runtime_error("Fatal error"); Core.Mac.nrIntMtbBurstCInf
  // below -1 throws too. Reads Mtb.Numbers.growthRate{Int,Ext}Mtb{Min,Max},
  // Mtb.minGrowthBin / maxGrowthBin (with useFba) and Core.Mac.nrIntMtbBurstCInf.
  // A negative biomass or reserve count let through (its switch off) gives
  // that histogram no bins. Without mtbAsAgents "biomassSamples" is 0, without
  // useFba "reserveSamples" is 0.
  Stats(int growthRateSamples, bool useFba, bool mtbAsAgents, int biomassSamples, int reserveSamples);
  Stats(const Stats& other);
  Stats& operator=(const Stats& other);
  ~Stats();

  StatsAccumulator& getMacIntMtbByState(int state)
  {
    return _macIntMtbByState[state];
  }
  const StatsAccumulator& getMacIntMtbByState(int state) const
  {
    return _macIntMtbByState[state];
  }
  MtbStats& getMtbStatsIntra()
  {
    return _mtbStatsIntra;
  }
  MtbStats& getMtbStatsExtra()
  {
    return _mtbStatsExtra;
  }
  MtbStats& getMtbStatsTotal()
  {
    return _mtbStatsTotal;
  }
  const MtbStats& getMtbStatsIntra() const
  {
    return _mtbStatsIntra;
  }
  const MtbStats& getMtbStatsExtra() const
  {
    return _mtbStatsExtra;
  }
  const MtbStats& getMtbStatsTotal() const
  {
    return _mtbStatsTotal;
  }

  // Nine elements by Mac state.
  std::vector<int>& getTcellMacInteraction()
  {
    return _tcellMacInteraction;
  }
  std::vector<int>& getTcellExposedMacInteraction()
  {
    return _tcellExposedMacInteraction;
  }
  const std::vector<int>& getTcellMacInteraction() const
  {
    return _tcellMacInteraction;
  }
  const std::vector<int>& getTcellExposedMacInteraction() const
  {
    return _tcellExposedMacInteraction;
  }

  // The three extents in order AreaCellDensity, Mtb, Tcell (owned by the record).
  const std::vector<GranulomaExtent*>& getGranulomaExtent() const
  {
    return _granulomaExtent;
  }
  // The first two extents by their own types.
  AreaCellDensityExtent* getAreaCellDensityExtent() const
  {
    return _pAreaCellDensityExtent;
  }
  MtbExtent* getMtbExtent() const
  {
    return _pMtbExtent;
  }
  // For a loaded state: takes ownership of exactly three extents of the
  // classes and order above and frees the record's own; throws
  // std::runtime_error (taking nothing) otherwise.
  void replaceGranulomaExtents(const std::vector<GranulomaExtent*>& extents);

  // Sizes derived from an extent's compartment count: the diameter in mm of a
  // disc of count 20 um compartments, and max(1, (4/3) sqrt(count / pi)).
  static double extentDiameterMM(int count);
  static double extentScalingFactor(int count);

private:
  template <class Archive>
  void serializeExtents(Archive& ar);

  // Builds the record once the counts have passed the checks; burstCount is
  // Core.Mac.nrIntMtbBurstCInf.
  Stats(int burstCount, int growthRateSamples, bool useFba, bool mtbAsAgents, int biomassSamples, int reserveSamples);
  template <class Visitor>
  void visitExtents(Visitor& v) const
  {
    for (const GranulomaExtent* extent : _granulomaExtent)
    {
      const int count = extent->getCompartmentCount();
      v.visit((extent->getName() + "CompartmentCount").c_str(), count, "");
      v.visit((extent->getName() + "DiameterMM").c_str(), extentDiameterMM(count), "");
      v.visit((extent->getName() + "ScalingFactor").c_str(), extentScalingFactor(count), "");
    }
  }
  void createExtents();
  static std::vector<GranulomaExtent*> cloneExtents(const std::vector<GranulomaExtent*>& extents);
  void freeExtents();

  std::array<StatsAccumulator, StatsIndexTraits<MacStateIndex>::size> _macIntMtbByState;
  MtbStats _mtbStatsIntra;
  MtbStats _mtbStatsExtra;
  MtbStats _mtbStatsTotal;
  std::vector<int> _tcellMacInteraction;
  std::vector<int> _tcellExposedMacInteraction;
  std::vector<GranulomaExtent*> _granulomaExtent;
  AreaCellDensityExtent* _pAreaCellDensityExtent;
  MtbExtent* _pMtbExtent;
#endif
};

template <class Visitor>
void Stats::visit(Visitor& v) const
{
#define YB_STATS_GROUP(edition, title) YB_ROW_IN(edition, v.visit(title, group_type(), "");)
#define YB_STATS_SCALAR(edition, type, name, Acc, desc, reset) YB_ROW_IN(edition, v.visit(#name, _##name, desc);)
#define YB_STATS_ARRAY(edition, type, name, Acc, Index, desc, reset) \
  YB_ROW_IN(edition, v.visit(#name, _##name, desc, Index());)
#define YB_STATS_MTB_STATS(edition)                                                        \
  YB_ROW_IN(edition, _mtbStatsIntra.visitProperties(v); _mtbStatsExtra.visitProperties(v); \
            _mtbStatsTotal.visitProperties(v);)
#define YB_STATS_EXTENTS(edition) YB_ROW_IN(edition, visitExtents(v);)
#include "model/stats/stats.def"
#undef YB_STATS_EXTENTS
#undef YB_STATS_MTB_STATS
#undef YB_STATS_ARRAY
#undef YB_STATS_SCALAR
#undef YB_STATS_GROUP
}

#endif
