#include "legacy/stats/mtbstat.h"
#include "model/diffusion/ybdiffusion.h"
#include "model/engine/ybsimulation.h"
#include "model/state/archive.h"

#include <stdexcept>
#include <string>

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

template <class Archive>
void YbSimulation::serializeDiffusionMethod(Archive& ar)
{
  using boost::serialization::make_nvp;
  if constexpr (Archive::is_loading::value)
  {
    // The legacy reader hands the number to the method switch, which names
    // the one it has no solver for; the number is checked before it becomes
    // a method.
    int number = 0;
    ar& make_nvp("diffusionMethod", number);
    if (number < DIFF_REC_EQ_SWAP || number > LAST_DIFFUSION_METHOD)
      throw std::runtime_error("Invalid diffusion method: " + std::to_string(number));
    setDiffusionMethod(static_cast<DiffusionMethod>(number));
  }
  else
  {
    DiffusionMethod method = _pDiffusion->getMethod();
    enumElement(ar, "diffusionMethod", method, DIFF_REC_EQ_SWAP, LAST_DIFFUSION_METHOD, "diffusionMethod");
  }
}

// The legacy edition owns no lymphatics.
void YbSimulation::releaseOwnForLoad() {}

template void YbSimulation::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&, SavedPoint);
template void YbSimulation::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&, SavedPoint);
template void YbSimulation::serializeDiffusionMethod<yb_archive::OArchive>(yb_archive::OArchive&);
template void YbSimulation::serializeDiffusionMethod<yb_archive::IArchive>(yb_archive::IArchive&);
