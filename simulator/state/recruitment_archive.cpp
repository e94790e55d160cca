#include "model/recruitment/recruitmentln.h"
#include "model/state/archive.h"

// The simulator's lymph node saves nothing beyond its base.
template <class Archive>
void RecruitmentLn::serializeOwn(Archive&)
{
}

template void RecruitmentLn::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&);
template void RecruitmentLn::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&);
