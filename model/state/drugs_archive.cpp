#include "model/state/archive.h"

#include "model/core/edition.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/state/druggridlayers.h"

using boost::serialization::make_nvp;

namespace
{
std::size_t plainSize(const Pos2D& dim)
{
  return static_cast<std::size_t>(dim.x) * static_cast<std::size_t>(dim.y);
}

std::size_t paddedSize(const Pos2D& dim)
{
  return static_cast<std::size_t>(dim.x + 2) * static_cast<std::size_t>(dim.y + 2);
}

// Sizes are products of the dimensions: a negative one would wrap.
void requireDim(const std::string& what, const Pos2D& dim)
{
  statecheck::requireRange(what + " _dim x", dim.x, 0, 1 << 15);
  statecheck::requireRange(what + " _dim y", dim.y, 0, 1 << 15);
}

template <class Archive, class T>
void element(Archive& ar, const char* name, T& value)
{
  ar& make_nvp(name, value);
}

// A record owns its two grids: the ones read replace (and free) the empty
// ones the default constructor made.
template <class Archive>
void element(Archive& ar, const char* name, AntibioticGrid*& grid)
{
  AntibioticGrid* const before = grid;
  try
  {
    ar& make_nvp(name, grid);
  }
  catch (...)
  {
    // A refused grid is held (and freed) by the record all the same.
    if (grid != before)
      delete before;
    throw;
  }
  if (grid != before)
    delete before;
}
}  // namespace

template <class Archive>
void AntibioticGrid::serialize(Archive& ar, const unsigned int)
{
  layerElement(ar, "_grid", _grid);
  layerElement(ar, "_u_grid", _u_grid);
  layerElement(ar, "_v_grid", _v_grid);
  layerElement(ar, "_casBnd_grid", _casBnd_grid);
  druggridlayers::serializeOwn(ar, *this);
  ar& make_nvp("_dim", _dim);
  if constexpr (Archive::is_loading::value)
  {
    // Every layer is addressed with the border, (dimX + 2) (dimY + 2) values.
    requireDim("AntibioticGrid", _dim);
    const std::size_t n = paddedSize(_dim);
    statecheck::requireCount("AntibioticGrid _grid", _grid.size(), n);
    statecheck::requireCount("AntibioticGrid _u_grid", _u_grid.size(), n);
    statecheck::requireCount("AntibioticGrid _v_grid", _v_grid.size(), n);
    statecheck::requireCount("AntibioticGrid _casBnd_grid", _casBnd_grid.size(), n);
    druggridlayers::checkOwn(*this, n);
  }
}

template <class Archive>
void AntibioticSimulationGrid::serialize(Archive& ar, const unsigned int)
{
  // The editions save the spectral factors at different places (the table's
  // two pMat rows).
#define YB_DRUG_SPECIAL(edition, member) YB_ROW_IN(edition, element(ar, "_" #member, _##member);)
#define YB_DRUG_PARAM(edition, type, member, Name) YB_ROW_IN(edition, ar& make_nvp("_" #member, _##member);)
#define YB_DRUG_VALUE(edition, member, Name) YB_ROW_IN(edition, ar& make_nvp("_" #member, _##member);)
#define YB_DRUG_VECTOR(edition, member, Name) YB_ROW_IN(edition, ar& make_nvp("_" #member, _##member);)
#define YB_DRUG_COUNTER(edition, member, Name) YB_ROW_IN(edition, ar& make_nvp("_" #member, _##member);)
#include "model/drugs/antibioticsimulationgrid.def"
#undef YB_DRUG_SPECIAL
#undef YB_DRUG_PARAM
#undef YB_DRUG_VALUE
#undef YB_DRUG_VECTOR
#undef YB_DRUG_COUNTER
  if constexpr (Archive::is_loading::value)
    checkLoadedSizes();
}

void AntibioticSimulationGrid::checkLoadedSizes() const
{
  const std::string what = "AntibioticSimulationGrid " + _name;
  requireDim(what, _dim);
  if (_currentGrid == nullptr || _nextGrid == nullptr)
    throw InvalidSavedState(what + " has no concentration grid");
  // The record frees both.
  if (_currentGrid == _nextGrid)
    throw InvalidSavedState(what + " _nextGrid is the object of _currentGrid");
  if (!(_currentGrid->_dim == _dim) || !(_nextGrid->_dim == _dim))
    throw InvalidSavedState(what + " concentration grids are not of the record's size");
  // The spectral solver applies the factors to the whole padded grid.
  statecheck::requireCount(what + " _pMat", _pMat.size(), paddedSize(_dim));
  statecheck::requireCount(what + " _initvector", _initvector.size(), 5);
  const std::pair<const char*, const std::vector<double>*> exposure[] = {
      {" _intracellularGrid", &_intracellularGrid}, {" _totalGrid", &_totalGrid},
      {" _aucIntraGrid", &_aucIntraGrid},           {" _aucExtraGrid", &_aucExtraGrid},
      {" _aucTotalGrid", &_aucTotalGrid},           {" _cmaxIntraGrid", &_cmaxIntraGrid},
      {" _cmaxExtraGrid", &_cmaxExtraGrid},         {" _cmaxTotalGrid", &_cmaxTotalGrid}};
  for (const auto& grid : exposure)
    statecheck::requireCount(what + grid.first, grid.second->size(), plainSize(_dim));
  // The statistics write one step into all seven windows at the position
  // bounded by the first.
  const std::pair<const char*, const std::vector<double>*> windows[] = {
      {" _drugConcentrationNorm", &_drugConcentrationNorm}, {" _drugConcentrationCaseum", &_drugConcentrationCaseum},
      {" _drugConcentrationGran", &_drugConcentrationGran}, {" _drugConcentrationblood", &_drugConcentrationblood},
      {" _drugConcentrationZere", &_drugConcentrationZere}, {" _drugConcentrationPeriph", &_drugConcentrationPeriph}};
  for (const auto& window : windows)
    statecheck::requireCount(what + window.first, window.second->size(), _drugConcentration.size());
}

template <class Archive>
void AntibioticConcentration::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("_abxgrid", _abxgrid);
  ar& make_nvp("_concentration", _concentration);
  ar& make_nvp("_releaseTime", _releaseTime);
  ar& make_nvp("_currentLoadMass", _currentLoadMass);
  serializeOwn(ar);
  // Every use of a drug state reads its record.
  if constexpr (Archive::is_loading::value)
  {
    if (_abxgrid == nullptr)
      throw InvalidSavedState("AntibioticConcentration _abxgrid is null");
    ar.noteDrugRecord(_abxgrid);
  }
}

YB_INSTANTIATE_ARCHIVES(AntibioticGrid)
YB_INSTANTIATE_ARCHIVES(AntibioticSimulationGrid)
YB_INSTANTIATE_ARCHIVES(AntibioticConcentration)
