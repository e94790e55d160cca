/*
 * Adds the simulator's own elements to the saved records of bacteria and bacteria groups. The same
 * functions write and read, since ar& works both ways, so one change alters both directions.
 */
#include "model/drugs/antibioticconcentration.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbgroup.h"
#include "model/mtb/mtbnumberfbagroup.h"
#include "model/state/archive.h"

using boost::serialization::make_nvp;

template <class Archive>
void MtbGroup::serializeOwn(Archive& ar)
{
  enumElement(ar, "_location", _location, MTB_INTRACELLULAR, MTB_EXTRACELLULAR_NONREP, "MtbGroup _location");
}

template <class Archive>
void MtbNumberFbaGroup::serializeOwn(Archive& ar)
{
  ar& make_nvp("tagLostMaxReserveCorrection", tagLostMaxReserveCorrection);
}

template <class Archive>
void Mtb::serializeOwn(Archive& ar, SavedPoint point)
{
  // The caller names the point it has reached in the record. Elements are read back in the order
  // they were written, so moving one to another point changes the format.
  switch (point)
  {
    case SavedPoint::afterGrowthRate: ar& make_nvp("tagLostMaxReserveCorrection", tagLostMaxReserveCorrection); break;
    case SavedPoint::afterParent: ar& make_nvp("abxConcentrationList", abxConcentrationList); break;
  }
}

// The template bodies are in this source file, so other files can link only to the archive types
// instantiated here.
template void MtbGroup::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&);
template void MtbGroup::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&);
template void MtbNumberFbaGroup::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&);
template void MtbNumberFbaGroup::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&);
template void Mtb::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&, SavedPoint);
template void Mtb::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&, SavedPoint);
