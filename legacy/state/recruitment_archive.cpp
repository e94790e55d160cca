/*
 * Saves the exposed-macrophage count of the last delta, so the first delta after loading counts
 * only later changes.
 */
#include "model/recruitment/recruitmentln.h"
#include "model/state/archive.h"

template <class Archive>
void RecruitmentLn::serializeOwn(Archive& ar)
{
  ar& boost::serialization::make_nvp("_prevMacExposedToMtb", _prevMacExposedToMtb);
}

template void RecruitmentLn::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&);
template void RecruitmentLn::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&);
