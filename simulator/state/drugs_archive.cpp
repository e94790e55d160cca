#include "model/drugs/antibioticgrid.h"
#include "model/state/archive.h"
#include "model/state/druggridlayers.h"

template <class Archive>
void druggridlayers::serializeOwn(Archive& ar, AntibioticGrid& grid)
{
  layerElement(ar, "_epithBnd_grid", grid._epithBnd_grid);
}

void druggridlayers::checkOwn(const AntibioticGrid& grid, std::size_t n)
{
  statecheck::requireCount("AntibioticGrid _epithBnd_grid", grid._epithBnd_grid.size(), n);
}

template void druggridlayers::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&, AntibioticGrid&);
template void druggridlayers::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&, AntibioticGrid&);
