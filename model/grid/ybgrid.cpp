/*
 * Builds a grid's arrays, copies and exchanges its molecule layers, and turns layer names and
 * plain numbers into typed writes. The table ybgridlayers.def is expanded again and again under
 * different macros, so names, member pointers, initialisers, byte counts and switch cases stay in
 * step with GRID_IDX. Each molecule array has a known-zero bit that lets an assignment skip it, so
 * code that changes or exchanges arrays must carry the bits along. The constructor makes all
 * arrays first, then the bacteria groups, and in the FBA modes the oxygen.
 */
#include "model/grid/ybgrid.h"

#include "model/core/zerolayer.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <ostream>
#include <type_traits>

namespace
{
const char* const GRID_NAMES[YbGrid::GRID_COUNT] = {
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) YB_ROW_IN(edition, #name, )
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) YB_ROW_IN(edition, #name, )
#include "model/grid/ybgridlayers.def"
};

// A plain layer's value from a parameter-file number: whole layers take it
// truncated toward zero (a 16-bit one truncated to an int first).
template <class T>
T plainLayerValue(double v)
{
  // The cast drops the fraction on either side of zero: 2.9 gives 2 and -2.9 gives -2.
  if constexpr (std::is_integral<T>::value)
    return static_cast<T>(static_cast<int>(v));
  else
    return static_cast<T>(v);
}

// Oxygen of one compartment (8e-12 L) at blood concentration, in fmol.
double compartmentO2AtBlood()
{
  // The two factors multiply to 8000, so a concentration of 0.001 mol/L gives 8 fmol.
  return _PARAM(Fba_O2_bloodConcentration) * 8e-12 * 1e15;
}
}  // namespace

// Row m is the molecule with index TNF + m, and the columns are X, U, V. The known-zero bits 3 m +
// k follow the same order, so a change to either must be made to both.
YbGrid::Layer YbGrid::MoleculeLayers::*const YbGrid::MoleculeLayers::_members[YbGrid::MOLECULE_COUNT][3] = {
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) \
  YB_ROW_IN(edition, {&MoleculeLayers::_##name, &MoleculeLayers::_u_##name, &MoleculeLayers::_v_##name}, )
#include "model/grid/ybgridlayers.def"
};

// The mask sets the lowest 3 x MOLECULE_COUNT bits: two molecules would give 63, six ones.
YbGrid::MoleculeLayers::MoleculeLayers(std::size_t paddedSize)
  :
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) \
  YB_ROW_IN(edition, _##name(paddedSize, 0.0), _u_##name(paddedSize, 0.0), _v_##name(paddedSize, 0.0), )
#include "model/grid/ybgridlayers.def"
    _knownZero((std::uint64_t(1) << (3 * MOLECULE_COUNT)) - 1)
{
}

// Made zero, then assigned: a vector with its own allocator copies element
// by element, where zeroing and the assignment's block copy are one pass
// each, and most molecules' arrays are known to be zero.
YbGrid::MoleculeLayers::MoleculeLayers(const MoleculeLayers& other) : MoleculeLayers((other.*_members[0][0]).size())
{
  *this = other;
}

YbGrid::MoleculeLayers& YbGrid::MoleculeLayers::operator=(const MoleculeLayers& other)
{
  if (this == &other)
    return *this;
  // Only a bit set on both sides allows a skip: an array that is zero in the source alone must
  // still overwrite the old values here.
  const std::uint64_t zeroInBoth = _knownZero & other._knownZero;
  for (int m = 0; m < MOLECULE_COUNT; ++m)
  {
    for (int k = 0; k < 3; ++k)
    {
      Layer& to = this->*_members[m][k];
      const Layer& from = other.*_members[m][k];
      // Molecule 1's V array (m = 1, k = 2) is bit 5, for example.
      const bool zero = (zeroInBoth >> (3 * m + k)) & 1;
      // Zero arrays of different lengths are still assigned, since the target has to take the
      // source's size.
      if (!zero || to.size() != from.size())
        to = from;
    }
  }
  _knownZero = other._knownZero;
  return *this;
}

// The initialisers rely on the order in which the members are declared: plainSize() and
// paddedSize() read _dim, and _slotKinds takes its length from _agents. The body runs once every
// layer exists, because the group set-up looks at the caseation of each compartment.
YbGrid::YbGrid(const Pos2D& dim, int maxAgents, bool randomizeGrowthRate, bool mtbAsAgents, bool useFba)
  : _dim(dim),
    _nCaseation(_PARAM(Core_nrKillingsCaseation)),
    _sources(),
    _agents(static_cast<std::size_t>(dim.x) * static_cast<std::size_t>(dim.y) * static_cast<std::size_t>(maxAgents),
            nullptr),
    _extMtb(plainSize(), true),
    _nutrients(plainSize(),
               Nutrients(compartmentO2AtBlood(), _PARAM(Fba_Extra_initialGlucose), _PARAM(Fba_Extra_initialTag))),
    _maxAgents(static_cast<std::uint32_t>(maxAgents)),
    _antibioticSimulationGridList(),
    _ddtsDynamics(false),
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) YB_ROW_IN(edition, _##name(plainSize(), type()), )
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui)
#include "model/grid/ybgridlayers.def"
    _molecules(paddedSize()),
    _slotKinds(_agents.size(), 0)
{
  // A constructor that throws runs no destructor, but the members' ones:
  // _extMtb frees the groups made so far if making the rest fails.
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

YbGrid::~YbGrid() = default;

std::size_t YbGrid::leastBytesPerCompartment(int maxAgents)
{
  // The border of the molecule layers and the one-byte slot kinds are left out, which makes the
  // sum a lower bound.
  std::size_t bytes = static_cast<std::size_t>(maxAgents) * sizeof(Agent*) + sizeof(MtbGroup*) + sizeof(Nutrients);
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) YB_ROW_IN(edition, bytes += sizeof(type);)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) YB_ROW_IN(edition, bytes += 3 * sizeof(double);)
#include "model/grid/ybgridlayers.def"
  return bytes;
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

// Compares whole names, case included, in index order; idx keeps its old value when nothing
// matches.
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
  // Swapping vectors also swaps their lengths, so both grids need the same dimensions or the
  // bordered indices would no longer fit. Pointers taken from these arrays earlier now lead into
  // the other grid.
  for (int k = 0; k < 3; ++k)
    (_molecules.*MoleculeLayers::_members[idx - TNF][k]).swap(other._molecules.*MoleculeLayers::_members[idx - TNF][k]);
  std::uint64_t& known = _molecules._knownZero;
  std::uint64_t& otherKnown = other._molecules._knownZero;
  const std::uint64_t bits = zeroBits(idx, ZERO_ALL);
  // This grid's bits are saved before they are overwritten. For the molecule after TNF the mask is
  // 7 << 3 = 56, and the bits of the other molecules stay with their grid.
  const std::uint64_t mine = known & bits;
  known = (known & ~bits) | (otherKnown & bits);
  otherKnown = (otherKnown & ~bits) | mine;
}

void YbGrid::learnZero()
{
  static const unsigned arrays[3] = {ZERO_X, ZERO_U, ZERO_V};
  // declareZero only sets bits, so stale ones have to be cleared before the scan.
  _molecules._knownZero = 0;
  for (int m = 0; m < MOLECULE_COUNT; ++m)
    for (int k = 0; k < 3; ++k)
    {
      const Layer& layer = _molecules.*MoleculeLayers::_members[m][k];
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
  // Writing through setO2 raises U and V along with the layer and clears oxygen's known-zero bits;
  // on new arrays all three end at v.
  for (int x = 0; x < _dim.x; ++x)
    for (int y = 0; y < _dim.y; ++y)
      setO2(Pos2D(x, y), v);
}

void YbGrid::setPlainValue(GRID_IDX idx, std::size_t i, double v)
{
  // Each case converts to its own layer's type. A molecule index reaches the default and stores
  // nothing, which is why the caller handles molecules first.
  switch (idx)
  {
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) \
  YB_ROW_IN(edition, case ENUM : _##name[i] = plainLayerValue<type>(v); break;)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui)
#include "model/grid/ybgridlayers.def"
    default: break;
  }
}

template <>
void YbGrid::setIndexedValue<double>(GRID_IDX idx, const Pos2D& p, const double& value)
{
  if (idx < 0 || idx >= GRID_COUNT)
    return;
  // Both molecule branches apply the same set rule: with X = 2, U = 3 and value 5, U becomes 6 and
  // X becomes 5. In the second, the three mutable references each clear one known-zero bit, as a
  // named setter does for all three at once.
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
