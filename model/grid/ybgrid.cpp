#include "model/grid/ybgrid.h"

#include "model/diffusion/zerolayer.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <ostream>

namespace
{
const char* const GRID_NAMES[YbGrid::GRID_COUNT] = {"nKillings",
                                                    "trappedCaseation",
                                                    "nDeaths",
                                                    "healingTime",
                                                    "nRecruitments",
                                                    "nRecruitmentsMac",
                                                    "nRecruitmentsTgam",
                                                    "nRecruitmentsTcyt",
                                                    "nRecruitmentsTreg",
                                                    "nSecretions",
                                                    "nCells",
                                                    "inGran",
                                                    "TNF",
                                                    "macAttractant",
                                                    "CCL2",
                                                    "CCL5",
                                                    "CXCL9",
                                                    "shedTNFR2",
                                                    "il10",
                                                    "O2",
                                                    "Etanercept",
                                                    "Infliximab",
                                                    "EtanTNF",
                                                    "Ifx1TNF",
                                                    "Ifx2TNF",
                                                    "Ifx3TNF",
                                                    "TGFBInactive",
                                                    "TGFBActive",
                                                    "collagen"};

// Oxygen of one compartment (8e-12 L) at blood concentration, in fmol.
double compartmentO2AtBlood()
{
  return _PARAM(Fba_O2_bloodConcentration) * 8e-12 * 1e15;
}
}  // namespace

YbGrid::Layer YbGrid::*const YbGrid::_moleculeMembers[YbGrid::MOLECULE_COUNT][3] = {
    {&YbGrid::_TNF, &YbGrid::_u_TNF, &YbGrid::_v_TNF},
    {&YbGrid::_macAttractant, &YbGrid::_u_macAttractant, &YbGrid::_v_macAttractant},
    {&YbGrid::_CCL2, &YbGrid::_u_CCL2, &YbGrid::_v_CCL2},
    {&YbGrid::_CCL5, &YbGrid::_u_CCL5, &YbGrid::_v_CCL5},
    {&YbGrid::_CXCL9, &YbGrid::_u_CXCL9, &YbGrid::_v_CXCL9},
    {&YbGrid::_shedTNFR2, &YbGrid::_u_shedTNFR2, &YbGrid::_v_shedTNFR2},
    {&YbGrid::_il10, &YbGrid::_u_il10, &YbGrid::_v_il10},
    {&YbGrid::_O2, &YbGrid::_u_O2, &YbGrid::_v_O2},
    {&YbGrid::_Etanercept, &YbGrid::_u_Etanercept, &YbGrid::_v_Etanercept},
    {&YbGrid::_Infliximab, &YbGrid::_u_Infliximab, &YbGrid::_v_Infliximab},
    {&YbGrid::_EtanTNF, &YbGrid::_u_EtanTNF, &YbGrid::_v_EtanTNF},
    {&YbGrid::_Ifx1TNF, &YbGrid::_u_Ifx1TNF, &YbGrid::_v_Ifx1TNF},
    {&YbGrid::_Ifx2TNF, &YbGrid::_u_Ifx2TNF, &YbGrid::_v_Ifx2TNF},
    {&YbGrid::_Ifx3TNF, &YbGrid::_u_Ifx3TNF, &YbGrid::_v_Ifx3TNF},
    {&YbGrid::_TGFBInactive, &YbGrid::_u_TGFBInactive, &YbGrid::_v_TGFBInactive},
    {&YbGrid::_TGFBActive, &YbGrid::_u_TGFBActive, &YbGrid::_v_TGFBActive},
};

YbGrid::YbGrid(const Pos2D& dim, int maxAgents, bool randomizeGrowthRate, bool mtbAsAgents, bool useFba)
  : _dim(dim),
    _nCaseation(_PARAM(Core_nrKillingsCaseation)),
    _sources(),
    _agents(static_cast<std::size_t>(dim.x) * static_cast<std::size_t>(dim.y) * static_cast<std::size_t>(maxAgents),
            nullptr),
    _extMtb(plainSize(), nullptr),
    _ownership(true),
    _nutrients(plainSize(),
               Nutrients(compartmentO2AtBlood(), _PARAM(Fba_Extra_initialGlucose), _PARAM(Fba_Extra_initialTag))),
    _maxAgents(static_cast<std::uint32_t>(maxAgents)),
    _antibioticSimulationGridList(),
    _ddtsDynamics(false),
    _nKillings(plainSize(), 0),
    _trappedCaseation(plainSize(), 0),
    _nDeaths(plainSize(), 0),
    _healingTime(plainSize(), 0),
    _nRecruitments(plainSize(), 0),
    _nRecruitmentsMac(plainSize(), 0),
    _nRecruitmentsTgam(plainSize(), 0),
    _nRecruitmentsTcyt(plainSize(), 0),
    _nRecruitmentsTreg(plainSize(), 0),
    _nSecretions(plainSize(), 0),
    _nCells(plainSize(), 0.0),
    _inGran(plainSize(), 0),
    _TNF(paddedSize(), 0.0),
    _u_TNF(paddedSize(), 0.0),
    _v_TNF(paddedSize(), 0.0),
    _macAttractant(paddedSize(), 0.0),
    _u_macAttractant(paddedSize(), 0.0),
    _v_macAttractant(paddedSize(), 0.0),
    _CCL2(paddedSize(), 0.0),
    _u_CCL2(paddedSize(), 0.0),
    _v_CCL2(paddedSize(), 0.0),
    _CCL5(paddedSize(), 0.0),
    _u_CCL5(paddedSize(), 0.0),
    _v_CCL5(paddedSize(), 0.0),
    _CXCL9(paddedSize(), 0.0),
    _u_CXCL9(paddedSize(), 0.0),
    _v_CXCL9(paddedSize(), 0.0),
    _shedTNFR2(paddedSize(), 0.0),
    _u_shedTNFR2(paddedSize(), 0.0),
    _v_shedTNFR2(paddedSize(), 0.0),
    _il10(paddedSize(), 0.0),
    _u_il10(paddedSize(), 0.0),
    _v_il10(paddedSize(), 0.0),
    _O2(paddedSize(), 0.0),
    _u_O2(paddedSize(), 0.0),
    _v_O2(paddedSize(), 0.0),
    _Etanercept(paddedSize(), 0.0),
    _u_Etanercept(paddedSize(), 0.0),
    _v_Etanercept(paddedSize(), 0.0),
    _Infliximab(paddedSize(), 0.0),
    _u_Infliximab(paddedSize(), 0.0),
    _v_Infliximab(paddedSize(), 0.0),
    _EtanTNF(paddedSize(), 0.0),
    _u_EtanTNF(paddedSize(), 0.0),
    _v_EtanTNF(paddedSize(), 0.0),
    _Ifx1TNF(paddedSize(), 0.0),
    _u_Ifx1TNF(paddedSize(), 0.0),
    _v_Ifx1TNF(paddedSize(), 0.0),
    _Ifx2TNF(paddedSize(), 0.0),
    _u_Ifx2TNF(paddedSize(), 0.0),
    _v_Ifx2TNF(paddedSize(), 0.0),
    _Ifx3TNF(paddedSize(), 0.0),
    _u_Ifx3TNF(paddedSize(), 0.0),
    _v_Ifx3TNF(paddedSize(), 0.0),
    _TGFBInactive(paddedSize(), 0.0),
    _u_TGFBInactive(paddedSize(), 0.0),
    _v_TGFBInactive(paddedSize(), 0.0),
    _TGFBActive(paddedSize(), 0.0),
    _u_TGFBActive(paddedSize(), 0.0),
    _v_TGFBActive(paddedSize(), 0.0),
    _collagen(plainSize(), 0.0),
    _knownZero((std::uint64_t(1) << (3 * MOLECULE_COUNT)) - 1),
    _slotKinds(_agents.size(), 0)
{
  // A constructor that throws runs no destructor: free the groups made so
  // far if making the rest fails.
  try
  {
    if (!mtbAsAgents && !useFba)
    {
      initExtMtbNumbers(randomizeGrowthRate);
    }
    else if (!mtbAsAgents)
    {
      initExtMtbNumbersFba();
      initO2();
    }
    else if (!useFba)
    {
      initExtMtbAgents(randomizeGrowthRate);
    }
    else
    {
      initExtMtbAgentsFba();
      initO2();
    }
  }
  catch (...)
  {
    for (MtbGroup* group : _extMtb)
      delete group;
    throw;
  }
}

YbGrid::~YbGrid()
{
  if (!_ownership._ownsMtbGroups)
    return;
  std::vector<MtbGroup*> groups(_extMtb);
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  for (MtbGroup* group : groups)
    delete group;
}

int YbGrid::defineMaxAgentsPerCell(bool drugDelivery)
{
  if (!drugDelivery)
    return 2;
  return static_cast<int>(_PARAM(DDTS_maxAgentsPerCell));
}

const char* YbGrid::gridName(int idx)
{
  if (idx < 0 || idx >= GRID_COUNT)
    return nullptr;
  return GRID_NAMES[idx];
}

bool YbGrid::gridIndex(const std::string& name, GRID_IDX& idx)
{
  for (int k = 0; k < GRID_COUNT; ++k)
  {
    if (name == GRID_NAMES[k])
    {
      idx = static_cast<GRID_IDX>(k);
      return true;
    }
  }
  return false;
}

void YbGrid::exchangeMolecule(YbGrid& other, GRID_IDX idx)
{
  for (int k = 0; k < 3; ++k)
    (this->*_moleculeMembers[idx - TNF][k]).swap(other.*_moleculeMembers[idx - TNF][k]);
  const std::uint64_t bits = zeroBits(idx, ZERO_ALL);
  const std::uint64_t mine = _knownZero & bits;
  _knownZero = (_knownZero & ~bits) | (other._knownZero & bits);
  other._knownZero = (other._knownZero & ~bits) | mine;
}

void YbGrid::learnZero()
{
  static const unsigned arrays[3] = {ZERO_X, ZERO_U, ZERO_V};
  _knownZero = 0;
  for (int m = 0; m < MOLECULE_COUNT; ++m)
    for (int k = 0; k < 3; ++k)
    {
      const Layer& layer = this->*_moleculeMembers[m][k];
      if (zerolayer::isZero(layer.data(), layer.size()))
        declareZero(static_cast<GRID_IDX>(TNF + m), arrays[k]);
    }
}

void YbGrid::updateNutrients(const Pos2D& p)
{
  Nutrients& n = _nutrients[plainIndex(p)];
  n._glucose += _PARAM(Fba_Intra_initialGlucose);
  n._tag += _PARAM(Fba_Intra_initialTag);
}

void YbGrid::initO2()
{
  const double v = 32000.0 * _PARAM(Fba_O2_bloodConcentration);
  for (int x = 0; x < _dim.x; ++x)
    for (int y = 0; y < _dim.y; ++y)
      setO2(Pos2D(x, y), v);
}

void YbGrid::setPlainValue(GRID_IDX idx, std::size_t i, double v)
{
  switch (idx)
  {
    case N_KILLINGS: _nKillings[i] = static_cast<int>(v); break;
    // Truncated to an int first, then kept in 16 bits.
    case TRAPPED_CASEATION: _trappedCaseation[i] = static_cast<std::int16_t>(static_cast<int>(v)); break;
    case N_DEATHS: _nDeaths[i] = static_cast<int>(v); break;
    case HEALING_TIME: _healingTime[i] = static_cast<int>(v); break;
    case N_RECRUITMENTS: _nRecruitments[i] = static_cast<int>(v); break;
    case N_RECRUITMENTS_MAC: _nRecruitmentsMac[i] = static_cast<int>(v); break;
    case N_RECRUITMENTS_TGAM: _nRecruitmentsTgam[i] = static_cast<int>(v); break;
    case N_RECRUITMENTS_TCYT: _nRecruitmentsTcyt[i] = static_cast<int>(v); break;
    case N_RECRUITMENTS_TREG: _nRecruitmentsTreg[i] = static_cast<int>(v); break;
    case N_SECRETIONS: _nSecretions[i] = static_cast<int>(v); break;
    case N_CELLS: _nCells[i] = v; break;
    case IN_GRAN: _inGran[i] = static_cast<int>(v); break;
    case COLLAGEN: _collagen[i] = v; break;
    default: break;
  }
}

template <>
void YbGrid::setIndexedValue<double>(GRID_IDX idx, const Pos2D& p, const double& value)
{
  if (idx < 0 || idx >= GRID_COUNT)
    return;
  if (idx == O2)
    setO2(p, value);
  else if (isMoleculeLayer(idx))
    setMolecule(molecule(idx), moleculeU(idx), moleculeV(idx), paddedIndex(p), value);
  else
    setPlainValue(idx, plainIndex(p), value);
}

std::ostream& operator<<(std::ostream& os, YbGrid::GRID_IDX idx)
{
  if (idx >= 0 && idx < YbGrid::GRID_COUNT)
    os << GRID_NAMES[idx];
  return os;
}
