/*
 * Adds the simulator's own classes, dendritic-cell list, lymphatics and diffusion method to the
 * saved simulation. The shared code calls serializeOwn at named points of the record, and each
 * point adds at most one item.
 */
#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"
#include "model/agent/lymphaticszere.h"
#include "model/diffusion/ybdiffusion.h"
#include "model/engine/ybsimulation.h"
#include "model/state/archive.h"

// The dendritic cells and fibroblasts, their classes and the dendritic-cell
// list; the lymphatics after the vascular object.
template <class Archive>
void YbSimulation::serializeOwn(Archive& ar, SavedPoint point)
{
  using boost::serialization::make_nvp;
  // Class ids are given out in the order of registration, so moving a register_type call would
  // renumber the classes that follow it.
  switch (point)
  {
    case SavedPoint::afterMacClass: ar.template register_type<DCellZere>(); break;
    case SavedPoint::afterDeliveryClass: ar.template register_type<Fibroblast>(); break;
    case SavedPoint::afterMacList: ar& make_nvp("_dcellList", _agents.dcells); break;
    case SavedPoint::afterVascular: ar& make_nvp("_pLymphatics", _pLymphatics); break;
    case SavedPoint::afterBuildSwitches:
    case SavedPoint::beforeStats: break;
  }
}

template <class Archive>
void YbSimulation::serializeDiffusionMethod(Archive& ar)
{
  // When saving, this is the value written; when loading, it is overwritten by the element read
  // and then applied.
  DiffusionMethod method = _pDiffusion->getMethod();
  enumElement(ar, "diffusionMethod", method, DIFF_REC_EQ_SWAP, LAST_DIFFUSION_METHOD, "diffusionMethod");
  if (Archive::is_loading::value)
    setDiffusionMethod(method);
}

void YbSimulation::releaseOwnForLoad()
{
  // Loading a pointer overwrites it without freeing what it held, so the old lymphatics are
  // deleted first.
  delete _pLymphatics;
  _pLymphatics = nullptr;
}

template void YbSimulation::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&, SavedPoint);
template void YbSimulation::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&, SavedPoint);
template void YbSimulation::serializeDiffusionMethod<yb_archive::OArchive>(yb_archive::OArchive&);
template void YbSimulation::serializeDiffusionMethod<yb_archive::IArchive>(yb_archive::IArchive&);
