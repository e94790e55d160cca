#include "model/drugs/antibioticconcentration.h"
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

// Its bacteria neither turn resistant nor pump drug out.
template <class Archive>
void AntibioticConcentration::serializeOwn(Archive&)
{
}

template void AntibioticConcentration::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&);
template void AntibioticConcentration::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&);
