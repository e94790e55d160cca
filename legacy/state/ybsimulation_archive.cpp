#include "legacy/stats/mtbstat.h"
#include "model/engine/ybsimulation.h"
#include "model/state/archive.h"

// The histogram settings between the switches the construction fixes and the
// others; the previous step's record before the step's.
template <class Archive>
void YbSimulation::serializeOwn(Archive& ar, SavedPoint point)
{
  using boost::serialization::make_nvp;
  switch (point)
  {
    case SavedPoint::afterBuildSwitches: ar& make_nvp("_mtbStat", _mtbStat.get()); break;
    // The record the lymph-node recruitment reads: the previous step's.
    case SavedPoint::beforeStats: ar& make_nvp("_statsPrevious", _statsPrevious); break;
    case SavedPoint::afterMacClass:
    case SavedPoint::afterDeliveryClass:
    case SavedPoint::afterMacList:
    case SavedPoint::afterVascular: break;
  }
}

// The legacy edition owns no lymphatics.
void YbSimulation::releaseOwnForLoad() {}

template void YbSimulation::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&, SavedPoint);
template void YbSimulation::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&, SavedPoint);
