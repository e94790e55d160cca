#include "model/state/archive.h"
#include "model/state/druggridlayers.h"

// The legacy edition binds no drug to the epithelium.
template <class Archive>
void druggridlayers::serializeOwn(Archive&, AntibioticGrid&)
{
}

void druggridlayers::checkOwn(const AntibioticGrid&, std::size_t) {}

template void druggridlayers::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&, AntibioticGrid&);
template void druggridlayers::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&, AntibioticGrid&);
