#include "model/state/archive.h"

#include "model/stats/stats.h"
#include "model/stats/statsreset.h"
#if !YB_LEGACY
#include "model/stats/areacelldensityextent.h"
#include "model/stats/granulomaextent.h"
#include "model/stats/mtbextent.h"
#include "model/stats/mtbstats.h"
#include "model/stats/tcellextent.h"
#endif

#include <boost/serialization/array.hpp>

#include <array>
#include <cstddef>
#include <set>

using boost::serialization::make_nvp;

// The outcome statuses in the library's fixed-array form (its "elems":
// "count", then one "item" per status), read as ints and each refused before
// it becomes a status. The library finds this by the statuses' type, before
// its own array form. A count below the length reads the leading ones only.
template <class Archive, std::size_t N>
void serialize(Archive& ar, std::array<YbStatus, N>& statuses, const unsigned int)
{
  int numbers[N];
  for (std::size_t i = 0; i < N; ++i)
    numbers[i] = statuses[i];
  ar& make_nvp("elems", numbers);
  if constexpr (Archive::is_loading::value)
  {
    for (std::size_t i = 0; i < N; ++i)
      statuses[i] = statecheck::toEnum("_stats Status", numbers[i], YB_CONTAINMENT, YB_NONE);
  }
}

#if !YB_LEGACY
BOOST_CLASS_EXPORT_KEY2(GranulomaExtent, "GranulomaExtent")
BOOST_CLASS_EXPORT_KEY2(TcellExtent, "TcellExtent")
BOOST_CLASS_EXPORT_KEY2(MtbExtent, "MtbExtent")
BOOST_CLASS_EXPORT_KEY2(AreaCellDensityExtent, "AreaCellDensityExtent")
BOOST_CLASS_EXPORT_IMPLEMENT(GranulomaExtent)
BOOST_CLASS_EXPORT_IMPLEMENT(TcellExtent)
BOOST_CLASS_EXPORT_IMPLEMENT(MtbExtent)
BOOST_CLASS_EXPORT_IMPLEMENT(AreaCellDensityExtent)

template <class Archive>
void GranulomaExtent::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("_name", _name);
  ar& make_nvp("_compartmentCount", _compartmentCount);
}

template <class Archive>
void AreaCellDensityExtent::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("GranulomaExtent", boost::serialization::base_object<GranulomaExtent>(*this));
}

template <class Archive>
void MtbExtent::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("GranulomaExtent", boost::serialization::base_object<GranulomaExtent>(*this));
}

template <class Archive>
void TcellExtent::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("GranulomaExtent", boost::serialization::base_object<GranulomaExtent>(*this));
}

template <class Archive>
void MtbStats::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("name", _name);
  ar& make_nvp("minGrowthRate", _minGrowthRate);
  ar& make_nvp("maxGrowthRate", _maxGrowthRate);
  ar& make_nvp("growthRateFreq", _growthRateFreq);
  ar& make_nvp("biomassRateFreq", _biomassRateFreq);
  ar& make_nvp("reserveRateFreq", _reserveRateFreq);
}

namespace
{
// Every extent read, once each (the typed pointers may repeat list entries).
void freeReadExtents(const std::vector<GranulomaExtent*>& list, GranulomaExtent* area, GranulomaExtent* mtb)
{
  std::set<GranulomaExtent*> read(list.begin(), list.end());
  read.insert(area);
  read.insert(mtb);
  for (GranulomaExtent* e : read)
    delete e;
}

// The record counts and finds its extents by position: exactly the three
// classes in their order, the typed pointers naming the first two.
void checkReadExtents(const std::vector<GranulomaExtent*>& list, const AreaCellDensityExtent* area,
                      const MtbExtent* mtb)
{
  statecheck::requireCount("_stats granulomaExtent", list.size(), 3);
  if (!dynamic_cast<AreaCellDensityExtent*>(list[0]) || !dynamic_cast<MtbExtent*>(list[1]) ||
      !dynamic_cast<TcellExtent*>(list[2]))
    throw InvalidSavedState("_stats granulomaExtent is not an AreaCellDensity, an Mtb and a Tcell extent");
  if (area != list[0])
    throw InvalidSavedState("_stats pAreaCellDensityExtent is not the first entry of granulomaExtent");
  if (mtb != list[1])
    throw InvalidSavedState("_stats pMtbExtent is not the second entry of granulomaExtent");
}
}  // namespace

template <class Archive>
void Stats::serializeExtents(Archive& ar)
{
  if constexpr (Archive::is_saving::value)
  {
    ar& make_nvp("granulomaExtent", _granulomaExtent);
    ar& make_nvp("pAreaCellDensityExtent", _pAreaCellDensityExtent);
    ar& make_nvp("pMtbExtent", _pMtbExtent);
  }
  else
  {
    std::vector<GranulomaExtent*> list;
    AreaCellDensityExtent* area = nullptr;
    MtbExtent* mtb = nullptr;
    try
    {
      ar& make_nvp("granulomaExtent", list);
      ar& make_nvp("pAreaCellDensityExtent", area);
      ar& make_nvp("pMtbExtent", mtb);
      checkReadExtents(list, area, mtb);
    }
    catch (...)
    {
      freeReadExtents(list, area, mtb);
      throw;
    }
    // Frees the extents the record had.
    replaceGranulomaExtents(list);
  }
}

#endif

template <class Archive>
void Stats::serialize(Archive& ar, const unsigned int)
{
#define YB_STATS_GROUP(edition, title)
#define YB_STATS_SCALAR(edition, type, name, Acc, desc, reset) \
  YB_ROW_IN(edition, if (StatsReset::reset != StatsReset::timing) ar& make_nvp(#name, _##name);)
#define YB_STATS_ARRAY(edition, type, name, Acc, Index, desc, reset) YB_ROW_IN(edition, ar& make_nvp(#name, _##name);)
#define YB_STATS_MTB_STATS(edition)
#define YB_STATS_EXTENTS(edition)
#include "model/stats/stats.def"
#undef YB_STATS_EXTENTS
#undef YB_STATS_MTB_STATS
#undef YB_STATS_ARRAY
#undef YB_STATS_SCALAR
#undef YB_STATS_GROUP
#if YB_LEGACY
  // The histograms keep the lengths they were saved with.
  ar& make_nvp("intMtbFreq", _intMtbFreq);
#define YB_STATS_HISTOGRAM_ELEMENT(member, Acc) ar& make_nvp(#member, _##member);
  YB_STATS_LEGACY_HISTOGRAMS(YB_STATS_HISTOGRAM_ELEMENT)
#undef YB_STATS_HISTOGRAM_ELEMENT
#else
  ar& make_nvp("_mtbStatsIntra", _mtbStatsIntra);
  ar& make_nvp("_mtbStatsExtra", _mtbStatsExtra);
  ar& make_nvp("_mtbStatsTotal", _mtbStatsTotal);
  ar& make_nvp("intMtbFreq", _intMtbFreq);
  ar& make_nvp("tcellMacInteraction", _tcellMacInteraction);
  ar& make_nvp("tcellExposedMacInteraction", _tcellExposedMacInteraction);
  if constexpr (Archive::is_loading::value)
  {
    // Both are indexed by the Mac state of the macrophage met.
    statecheck::requireCount("_stats tcellMacInteraction", _tcellMacInteraction.size(),
                             StatsIndexTraits<MacStateIndex>::size);
    statecheck::requireCount("_stats tcellExposedMacInteraction", _tcellExposedMacInteraction.size(),
                             StatsIndexTraits<MacStateIndex>::size);
  }
  serializeExtents(ar);
#endif
}

#if !YB_LEGACY
YB_INSTANTIATE_ARCHIVES(GranulomaExtent)
YB_INSTANTIATE_ARCHIVES(AreaCellDensityExtent)
YB_INSTANTIATE_ARCHIVES(MtbExtent)
YB_INSTANTIATE_ARCHIVES(TcellExtent)
YB_INSTANTIATE_ARCHIVES(MtbStats)
#endif
YB_INSTANTIATE_ARCHIVES(Stats)
