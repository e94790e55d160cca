/*
 * Saves and loads the simulator's part of the statistics: the three MtbStats, the interaction
 * vectors and the extents. The extents are polymorphic objects held by pointer, so their classes
 * are exported by name and pass their data through the GranulomaExtent base. Loading reads the
 * extents into locals, checks their classes and order, and only then hands them to Stats, which
 * owns them.
 */
#include "model/state/archive.h"

#include "model/stats/areacelldensityextent.h"
#include "model/stats/granulomaextent.h"
#include "model/stats/mtbextent.h"
#include "model/stats/mtbstats.h"
#include "model/stats/stats.h"
#include "model/stats/tcellextent.h"

#include <set>

using boost::serialization::make_nvp;

// The export lets the archive save and recreate a derived extent through a GranulomaExtent
// pointer. The quoted name goes into the archive, so renaming it would make states already saved
// unreadable.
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
  // base_object also registers the link between derived and base class, which the archive needs to
  // load this class through a GranulomaExtent pointer. Calling the base's serialize directly would
  // skip that.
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
  // The set keeps one copy of each address: a complete read gives three list entries and two typed
  // pointers, but only three objects to delete. Typed pointers not yet read are null, and deleting
  // null does nothing.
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
  // The count is checked first because list[0] to list[2] are indexed next. A null entry fails its
  // dynamic_cast and is refused like one of the wrong class.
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
    // The list goes before the typed pointers. The archive tracks objects saved through pointers,
    // so on loading the two come back as addresses of list entries, not as further copies.
    ar& make_nvp("granulomaExtent", _granulomaExtent);
    ar& make_nvp("pAreaCellDensityExtent", _pAreaCellDensityExtent);
    ar& make_nvp("pMtbExtent", _pMtbExtent);
  }
  else
  {
    // The typed pointers start as null so that the catch block can pass them on, however far the
    // read got.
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
      // Until replaceGranulomaExtents takes the list, nothing else owns these objects.
      freeReadExtents(list, area, mtb);
      throw;
    }
    // Frees the extents the record had.
    replaceGranulomaExtents(list);
  }
}

// After the table's elements: the three MtbStats, intMtbFreq, the
// interaction vectors and the extents.
template <class Archive>
void Stats::serializeOwn(Archive& ar)
{
  ar& make_nvp("_mtbStatsIntra", _mtbStatsIntra);
  ar& make_nvp("_mtbStatsExtra", _mtbStatsExtra);
  ar& make_nvp("_mtbStatsTotal", _mtbStatsTotal);
  ar& make_nvp("intMtbFreq", _intMtbFreq);
  ar& make_nvp("tcellMacInteraction", _tcellMacInteraction);
  ar& make_nvp("tcellExposedMacInteraction", _tcellExposedMacInteraction);
  // A vector read from the archive takes its length from the file, so the length the constructor
  // gave it no longer counts.
  if constexpr (Archive::is_loading::value)
  {
    // Both are indexed by the Mac state of the macrophage met.
    statecheck::requireCount("_stats tcellMacInteraction", _tcellMacInteraction.size(),
                             StatsIndexTraits<MacStateIndex>::size);
    statecheck::requireCount("_stats tcellExposedMacInteraction", _tcellExposedMacInteraction.size(),
                             StatsIndexTraits<MacStateIndex>::size);
  }
  serializeExtents(ar);
}

YB_INSTANTIATE_ARCHIVES(GranulomaExtent)
YB_INSTANTIATE_ARCHIVES(AreaCellDensityExtent)
YB_INSTANTIATE_ARCHIVES(MtbExtent)
YB_INSTANTIATE_ARCHIVES(TcellExtent)
YB_INSTANTIATE_ARCHIVES(MtbStats)
template void Stats::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&);
template void Stats::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&);
