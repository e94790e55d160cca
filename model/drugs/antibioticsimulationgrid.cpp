#include "model/drugs/antibioticsimulationgrid.h"

#include "model/drugs/propagationfactorsource.h"
#include "model/params/zereparam.h"

#include <memory>
#include <stdexcept>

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
}  // namespace

AntibioticSimulationGrid::AntibioticSimulationGrid(const std::string& name, const Pos2D& dim,
                                                   const boost::property_tree::ptree& tree,
                                                   const PropagationFactorSource* diffusion)
  : AntibioticSimulationGrid()
{
  // The delegated constructor has completed: should a step throw, the
  // destructor frees what was built.
  _dim = dim;
  _name = name;
  sizeFields();
  loadParameters(tree);
  calculatePmat(diffusion);
  initFromParameterFile(tree);
}

AntibioticSimulationGrid::AntibioticSimulationGrid(const Pos2D& dim, double diffusivity, double degRateConst)
  : AntibioticSimulationGrid()
{
  _dim = dim;
  sizeFields();
  _diffusivity = diffusivity;
  _degRateConst = degRateConst;
}

AntibioticSimulationGrid::AntibioticSimulationGrid()
  : _dim(-1, -1),
    _name(),
    _pMat(),
    _currentGrid(nullptr),
    _nextGrid(nullptr),
    _initvector(0.0, 5),
    _drugDistStat()
{
#define YB_DRUG_SPECIAL(edition, member)
#define YB_DRUG_PARAM(edition, type, member, Name) YB_ROW_IN(edition, _##member = 0;)
#define YB_DRUG_VALUE(edition, member, Name) YB_ROW_IN(edition, _##member = 0.0;)
#define YB_DRUG_VECTOR(edition, member, Name)
#define YB_DRUG_COUNTER(edition, member, Name)
#include "model/drugs/antibioticsimulationgrid.def"
#undef YB_DRUG_SPECIAL
#undef YB_DRUG_PARAM
#undef YB_DRUG_VALUE
#undef YB_DRUG_VECTOR
#undef YB_DRUG_COUNTER
  std::unique_ptr<AntibioticGrid> current(new AntibioticGrid());
  _nextGrid = new AntibioticGrid();
  _currentGrid = current.release();
}

AntibioticSimulationGrid::AntibioticSimulationGrid(const AntibioticSimulationGrid& other)
  : _dim(other._dim),
    _name(other._name),
#define YB_DRUG_SPECIAL(edition, member)
#define YB_DRUG_PARAM(edition, type, member, Name) YB_ROW_IN(edition, _##member(other._##member), )
#define YB_DRUG_VALUE(edition, member, Name) YB_ROW_IN(edition, _##member(other._##member), )
#define YB_DRUG_VECTOR(edition, member, Name) YB_ROW_IN(edition, _##member(other._##member), )
#define YB_DRUG_COUNTER(edition, member, Name) YB_ROW_IN(edition, _##member(other._##member), )
#include "model/drugs/antibioticsimulationgrid.def"
#undef YB_DRUG_SPECIAL
#undef YB_DRUG_PARAM
#undef YB_DRUG_VALUE
#undef YB_DRUG_VECTOR
#undef YB_DRUG_COUNTER
    _pMat(other._pMat),
    _currentGrid(nullptr),
    _nextGrid(nullptr),
    _initvector(other._initvector),
    _drugDistStat(other._drugDistStat)
{
  std::unique_ptr<AntibioticGrid> current(other._currentGrid ? new AntibioticGrid(*other._currentGrid) : nullptr);
  _nextGrid = other._nextGrid ? new AntibioticGrid(*other._nextGrid) : nullptr;
  _currentGrid = current.release();
}

AntibioticSimulationGrid& AntibioticSimulationGrid::operator=(const AntibioticSimulationGrid& other)
{
  if (this == &other)
    return *this;
  _dim = other._dim;
  _name = other._name;
#define YB_DRUG_SPECIAL(edition, member)
#define YB_DRUG_PARAM(edition, type, member, Name) YB_ROW_IN(edition, _##member = other._##member;)
#define YB_DRUG_VALUE(edition, member, Name) YB_ROW_IN(edition, _##member = other._##member;)
#define YB_DRUG_VECTOR(edition, member, Name) YB_ROW_IN(edition, _##member = other._##member;)
#define YB_DRUG_COUNTER(edition, member, Name) YB_ROW_IN(edition, _##member = other._##member;)
#include "model/drugs/antibioticsimulationgrid.def"
#undef YB_DRUG_SPECIAL
#undef YB_DRUG_PARAM
#undef YB_DRUG_VALUE
#undef YB_DRUG_VECTOR
#undef YB_DRUG_COUNTER
  _pMat = other._pMat;
  *_currentGrid = *other._currentGrid;
  *_nextGrid = *other._nextGrid;
  if (_initvector.size() != other._initvector.size())
    _initvector.resize(other._initvector.size());
  _initvector = other._initvector;
  _drugDistStat = other._drugDistStat;
  return *this;
}

AntibioticSimulationGrid::~AntibioticSimulationGrid()
{
  delete _currentGrid;
  delete _nextGrid;
}

void AntibioticSimulationGrid::sizeFields()
{
  _pMat.assign(paddedSize(_dim), 0.0);
  *_currentGrid = AntibioticGrid(_dim);
  *_nextGrid = AntibioticGrid(_dim);
  const std::size_t plain = plainSize(_dim);
  const int interval = _PARAM(Drugs_drugConcentrationStatInterval);
  const std::size_t history = interval > 0 ? static_cast<std::size_t>(interval) : 0;
  for (std::vector<double>* grid : {&_intracellularGrid, &_totalGrid, &_aucIntraGrid, &_aucExtraGrid, &_aucTotalGrid,
                                    &_cmaxIntraGrid, &_cmaxExtraGrid, &_cmaxTotalGrid})
    grid->assign(plain, 0.0);
  for (std::vector<double>* h :
       {&_drugConcentration, &_drugConcentrationNorm, &_drugConcentrationCaseum, &_drugConcentrationGran,
        &_drugConcentrationblood, &_drugConcentrationZere, &_drugConcentrationPeriph})
    h->assign(history, 0.0);
}

void AntibioticSimulationGrid::calculatePmat(const PropagationFactorSource* diffusion)
{
  diffusion->setupPropagationFactors(_pMat, _diffusivity, _degRateConst);
}
