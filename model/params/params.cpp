/*
 * Keeps the parameter table as static rows and builds and completes parameter sets from it. Each
 * line of paramtable.def becomes a row with pointers to the value and descriptor members of its
 * type; the constructor walks the rows to set defaults, and visitProperties reaches the same rows
 * through row(). computeParams belongs after a load, because it reads the loaded values and the
 * _fromFile flags, and before any use of the derived counts and dose. When it throws, the members
 * assigned up to then stay changed.
 */
#include "model/params/params.h"

#include "model/core/grid2d.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace
{
using Row = Params::ParamRow;
using PT = Params::ParamType;

// The type of the member pointers selects the overload, which sets the matching tag and leaves the
// pointers of the other types null. Code that reads a row must therefore switch on type before it
// uses a pointer.
constexpr Row makeRow(double Params::*v, Params::ParamDescriptor<double> Params::*d, const char* group,
                      const char* name, bool hasDef, double def, double min, double max, const char* units,
                      const char* desc)
{
  return Row{PT::Double, group, name,    hasDef,  def,     min,     max,     units,  desc,
             v,          d,     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

constexpr Row makeRow(int Params::*v, Params::ParamDescriptor<int> Params::*d, const char* group, const char* name,
                      bool hasDef, double def, double min, double max, const char* units, const char* desc)
{
  return Row{PT::Int, group,   name, hasDef, def,     min,     max,     units,  desc,
             nullptr, nullptr, v,    d,      nullptr, nullptr, nullptr, nullptr};
}

constexpr Row makeRow(unsigned int Params::*v, Params::ParamDescriptor<unsigned int> Params::*d, const char* group,
                      const char* name, bool hasDef, double def, double min, double max, const char* units,
                      const char* desc)
{
  return Row{PT::Unsigned, group,   name,    hasDef,  def, min, max,     units,  desc,
             nullptr,      nullptr, nullptr, nullptr, v,   d,   nullptr, nullptr};
}

constexpr Row makeRow(bool Params::*v, Params::ParamDescriptor<bool> Params::*d, const char* group, const char* name,
                      bool hasDef, double def, double min, double max, const char* units, const char* desc)
{
  return Row{PT::Bool, group,   name,    hasDef,  def,     min,     max, units, desc,
             nullptr,  nullptr, nullptr, nullptr, nullptr, nullptr, v,   d};
}

// Each of these expands to two arguments, hasDefault and the default, so one table column fills
// both. YB_LEGACY_DEFAULT(5) gives true, 5 in the legacy edition and false, 5 elsewhere, where the
// 5 is then ignored.
#define YB_DEFAULT(v) true, v
#define YB_NO_DEFAULT false, 0
#define YB_LEGACY_DEFAULT(v) LEGACY_EDITION, v
#define YB_PARAM(edition, type, group, name, defspec, min, max, units, desc)                                          \
  YB_ROW_IN(edition,                                                                                                  \
            makeRow(&Params::group##_##name, &Params::group##_##name##_desc, #group, #name, defspec, min, max, units, \
                    desc), )

const Row ROWS[] = {
#include "model/params/paramtable.def"
};

#undef YB_PARAM
#undef YB_LEGACY_DEFAULT
#undef YB_NO_DEFAULT
#undef YB_DEFAULT

constexpr std::size_t ROW_COUNT = sizeof(ROWS) / sizeof(ROWS[0]);

template <class T>
void buildRow(Params& p, const Row& r, T Params::*value, Params::ParamDescriptor<T> Params::*desc)
{
  p.*value = r.hasDefault ? static_cast<T>(r.defaultValue) : T(0);
  // An empty default keeps a row without one distinct from a row whose default is 0, since the
  // value is 0 in both cases.
  boost::optional<T> def;
  if (r.hasDefault)
    def = static_cast<T>(r.defaultValue);
  p.*desc = Params::ParamDescriptor<T>(static_cast<T>(r.min), static_cast<T>(r.max), r.name, def, r.units,
                                       Params::make_path(r.group), r.description);
}

// A bool row has no range.
void buildBoolRow(Params& p, const Row& r)
{
  p.*r.bValue = r.hasDefault && r.defaultValue != 0;
  boost::optional<bool> def;
  if (r.hasDefault)
    def = r.defaultValue != 0;
  p.*r.bDesc = Params::ParamDescriptor<bool>(r.name, def, r.units, Params::make_path(r.group), r.description);
}

// Derived counts are truncated toward zero; a value that no int can hold
// (infinite, NaN, too large) is a bad parameter file, not undefined behaviour.
template <class T>
T truncateTo(double v, const char* what)
{
  // Truncation comes before the range test, so -0.5 is accepted as 0 for an unsigned count, while
  // -1 throws. NaN needs the finite test, as it would pass both comparisons.
  const double t = std::trunc(v);
  if (!std::isfinite(t) || t < static_cast<double>(std::numeric_limits<T>::min()) ||
      t > static_cast<double>(std::numeric_limits<T>::max()))
  {
    std::ostringstream msg;
    msg.imbue(std::locale::classic());
    msg << "Params::computeParams: " << what << " = " << v << " cannot be held as a count";
    throw Params::DerivedValueError(msg.str());
  }
  return static_cast<T>(t);
}

void requirePositive(double v, const char* what)
{
  // Written as a negation so that NaN fails too.
  if (!(v > 0))
  {
    std::ostringstream msg;
    msg.imbue(std::locale::classic());
    msg << "Params::computeParams: " << what << " must be positive, is " << v;
    throw Params::DerivedValueError(msg.str());
  }
}
}  // namespace

std::size_t Params::rowCount()
{
  return ROW_COUNT;
}

const Params::ParamRow& Params::row(std::size_t i)
{
  return ROWS[i];
}

Params::Params(const Pos2D& dim)
{
  for (const Row& r : ROWS)
  {
    switch (r.type)
    {
      case ParamType::Double: buildRow(*this, r, r.dValue, r.dDesc); break;
      case ParamType::Int: buildRow(*this, r, r.iValue, r.iDesc); break;
      case ParamType::Unsigned: buildRow(*this, r, r.uValue, r.uDesc); break;
      case ParamType::Bool: buildBoolRow(*this, r); break;
    }
  }
  _dim = dim;
}

// Members are destroyed in reverse declaration order: the descriptors go in
// reverse table order.
Params::~Params() = default;

Params& Params::operator=(const Params& other) = default;

std::string Params::make_path(const char* group)
{
  std::string path(group);
  for (char& c : path)
    if (c == '_')
      c = '.';
  return path;
}

void Params::computeParams()
{
  // In double: the int product overflows from 46341 x 46341 on, and a grid
  // that large is for the memory check to refuse.
  const double area = static_cast<double>(_dim.x) * _dim.y;

  // The density wins when the file gave both, and the count is overwritten. A density of 0.00125
  // on a 100 x 100 grid gives 12.5 and thus 12 cells; the density is not adjusted to the truncated
  // count.
  if (Core_Mac_initDensity_desc._fromFile)
    Core_Mac_initNumber = truncateTo<int>(Core_Mac_initDensity * area, "Core.Mac.initNumber");
  else if (Core_Mac_initNumber_desc._fromFile)
    Core_Mac_initDensity = Core_Mac_initNumber / area;
  else
    throw std::runtime_error("Initial resting macs not specified in parameter file");

  if (Core_sourceDensity_desc._fromFile)
    Core_nrSources = truncateTo<int>(Core_sourceDensity * area, "Core.nrSources");
  else if (Core_nrSources_desc._fromFile)
    Core_sourceDensity = Core_nrSources / area;
  else
    throw std::runtime_error("Sources not specified in parameter file");

  Mtb_Numbers_growthRateExtMtbCaseated = truncateTo<int>(
      Mtb_Numbers_growthRateExtMtbCaseatedFrac * GridSpec2D::MOORE_COUNT_DBL, "Mtb.Numbers.growthRateExtMtbCaseated");
  Mtb_Numbers_noGrowthExtMtbCaseated = truncateTo<int>(
      Mtb_Numbers_noGrowthExtMtbCaseatedFrac * GridSpec2D::MOORE_COUNT_DBL, "Mtb.Numbers.noGrowthExtMtbCaseated");

  requirePositive(DDTS_particleSize, "DDTS.particleSize");
  const double cmpt = GridSpecBase::MICROCMPT_LENGTH_MICRONS * 0.5;
  // The halves cancel, which leaves the cube of the edge ratio: an edge of 10, a particle of 1 and
  // an efficiency of 0.5 give 125 / 0.125 * 0.5 = 500.
  DDTS_maxAgentsPerCell = truncateTo<unsigned int>(
      std::pow(cmpt, 3.0) / std::pow(DDTS_particleSize * 0.5, 3.0) * DDTS_packingEfficiency, "DDTS.maxAgentsPerCell");

  requirePositive(DDTS_doseFractionGridSize, "DDTS.doseFractionGridSize");
  // 46340 squared is 2147395600, which a 32-bit int still holds; 46341 squared is not.
  if (DDTS_doseFractionGridSize > 46340)  // its square must fit an int
    throw DerivedValueError("Params::computeParams: DDTS.doseFractionGridSize is too large");
  const int calibratedArea = DDTS_doseFractionGridSize * DDTS_doseFractionGridSize;
  // Kept before the next line overwrites it. A second call without a fresh load would store the
  // scaled dose here and scale it again.
  _doseFractionAsRead = DDTS_doseFraction;
  // With a calibrated size of 100, a 200 x 200 grid has four times the area, so 0.5 becomes 2.
  DDTS_doseFraction = (area / calibratedArea) * DDTS_doseFraction;
  DDTS_particleDose = truncateTo<int>(DDTS_doseFraction * DDTS_particleDoseZere, "DDTS.particleDose");

  computeOwnParams();
}
