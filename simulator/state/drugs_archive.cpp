#include "model/drugs/antibioticconcentration.h"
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

template <class Archive>
void AntibioticConcentration::serializeOwn(Archive& ar)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("_isGeneticallyResistant", _isGeneticallyResistant);
  ar& make_nvp("_hasCompensatoryMutation", _hasCompensatoryMutation);
  ar& make_nvp("_mtbSpecificC50Extra", _mtbSpecificC50Extra);
  ar& make_nvp("_mtbSpecificC50Intra", _mtbSpecificC50Intra);
  ar& make_nvp("_mtbSpecificC50Nonrep", _mtbSpecificC50Nonrep);
  ar& make_nvp("_hasEffluxPumps", _hasEffluxPumps);
  ar& make_nvp("_timeInEffluxInducingRange", _timeInEffluxInducingRange);
  // The induction step reads the kept count of set bits, which the file
  // does not carry.
  if constexpr (Archive::is_loading::value)
    recountEffluxInducing();
}

template void AntibioticConcentration::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&);
template void AntibioticConcentration::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&);
