// A legacy state keeps no group locations (the grid and the macrophage that
// read a group give it one), and neither the reserve correction nor drug
// states per bacterium.
#include "model/mtb/mtb.h"
#include "model/mtb/mtbgroup.h"
#include "model/mtb/mtbnumberfbagroup.h"
#include "model/state/archive.h"

template <class Archive>
void MtbGroup::serializeOwn(Archive&)
{
}

template <class Archive>
void MtbNumberFbaGroup::serializeOwn(Archive&)
{
}

template <class Archive>
void Mtb::serializeOwn(Archive&, SavedPoint)
{
}

template void MtbGroup::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&);
template void MtbGroup::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&);
template void MtbNumberFbaGroup::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&);
template void MtbNumberFbaGroup::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&);
template void Mtb::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&, SavedPoint);
template void Mtb::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&, SavedPoint);
