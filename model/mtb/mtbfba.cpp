// Lookups in the metabolic table.
#include "model/mtb/mtbfba.h"

#include "model/mtb/nutrients.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

// Turns the O2, glucose, TAG and reserve around a bacterium into per-step growth and exchange
// values by way of a five-dimensional table held in static members. quantityLookup makes
// concentrations from amounts, saturating levels from those, and then takes either the nearest
// entry or an interpolated one before scaling it to a time step. Both lookups reduce the levels to
// one index per dimension and fold these into a position in the flat table. readLookupTable has to
// fill the statics first; until then both lookups throw.
int MtbFba::nrFbaMembers = 0;
int MtbFba::nrEtaIntervals = 0;
int MtbFba::nrO2Intervals = 0;
int MtbFba::nrGlucoseIntervals = 0;
int MtbFba::nrTagIntervals = 0;
int MtbFba::nrReserveIntervals = 0;
double MtbFba::etaIntervalSize = 0.0;
double MtbFba::O2IntervalSize = 0.0;
double MtbFba::glucoseIntervalSize = 0.0;
double MtbFba::tagIntervalSize = 0.0;
double MtbFba::reserveIntervalSize = 0.0;
int MtbFba::nrFbaFluxItems = 0;
std::string MtbFba::lookupFile;
std::vector<MtbFba::FbaFluxItem> MtbFba::fbaTable;

namespace
{
const int DIMS = 5;

// A level as the lookups use it: a NaN level (amounts in a zero volume) is 0.
double sane(double level)
{
  // With a volume of 0, an amount of 5 gives infinity and inf / (inf + K) is NaN, just as 0 / 0 is
  // for an amount of 0.
  return std::isnan(level) ? 0.0 : level;
}

// A rounded index value saturated into the int range, so that the conversion
// is defined for any level; clamping into the table follows.
int toIndex(double q)
{
  // Still possible after sane(): without a table the spacing is 0, and 0 / 0 is NaN.
  if (std::isnan(q))
    return 0;
  // Converting an out-of-range double to int is undefined behaviour; infinities are caught by
  // these two tests as well.
  if (q >= 2147483647.0)
    return std::numeric_limits<int>::max();
  if (q <= -2147483648.0)
    return std::numeric_limits<int>::min();
  return static_cast<int>(q);
}

// The table's shape, outermost dimension first.
struct Shape
{
  // Grid points, spacing and flat-index step per dimension; n counts points, so the highest valid
  // index is n - 1.
  int n[DIMS];
  double s[DIMS];
  long long stride[DIMS];
};

Shape tableShape()
{
  Shape sh = {{MtbFba::nrEtaIntervals, MtbFba::nrO2Intervals, MtbFba::nrGlucoseIntervals, MtbFba::nrTagIntervals,
               MtbFba::nrReserveIntervals},
              {MtbFba::etaIntervalSize, MtbFba::O2IntervalSize, MtbFba::glucoseIntervalSize, MtbFba::tagIntervalSize,
               MtbFba::reserveIntervalSize},
              {0, 0, 0, 0, 0}};
  // Built from the innermost dimension outwards: counts 2, 3, 4, 5, 6 give strides 360, 120, 30,
  // 6, 1.
  long long stride = 1;
  for (int d = DIMS - 1; d >= 0; --d)
  {
    sh.stride[d] = stride;
    stride *= sh.n[d];
  }
  return sh;
}

long long flatIndex(const Shape& sh, const int idx[DIMS])
{
  // ((((e nO2 + o) nGlc + g) nTag + t) nRes + r)
  long long flat = idx[0];
  // With counts 2, 3, 4, 5, 6 and indices 1, 2, 3, 4, 5 this runs 1, 5, 23, 119, 719, the last of
  // 720 entries.
  for (int d = 1; d < DIMS; ++d)
    flat = flat * sh.n[d] + idx[d];
  return flat;
}

const char* const NEAREST_NAMES[DIMS] = {"Eta", "O2 ", "Glucose ", "TAG ", "Reserve "};
const char* const INTERPOLATION_NAMES[DIMS] = {"eta", "O2 ", "Glucose ", "TAG ", "Reserve "};
}  // namespace

void MtbFba::checkIndex(int& index, int n, double spacing, const std::string& name, bool& outOfBounds,
                        std::stringstream& report)
{
  if (index >= 0 && index < n)
    return;
  // Has to come before the clamping below. The level printed is index x spacing, so it is the
  // level rounded to the grid, not the caller's exact one.
  report << "Lookup bounds " << name << ": 0.0 - " << (n - 1) * spacing << ", " << name << " level: " << index * spacing
         << ", table index: " << index << ", max table index: " << (n - 1) << "\n";
  outOfBounds = true;
  // With n = 0 an index of 0 or more becomes -1, which fbaLookup's test of the flat index then
  // turns into an exception.
  index = index >= n ? n - 1 : 0;
}

int MtbFba::checkIndexInterpolation(int& index, int n, double spacing, const std::string& name, bool& outOfBounds,
                                    std::stringstream& report)
{
  checkIndex(index, n, spacing, name, outOfBounds, report);
  // Interpolation also reads the point at index + 1, so the last usable lower corner is n - 2: for
  // n = 4, index 7 is clamped to 3 and then lowered to 2.
  if (index == n - 1)
    index = n - 2;
  return n - 1;
}

const MtbFba::FbaFluxItem& MtbFba::fbaLookup(double eta, double O2, double glucose, double tag, double reserve)
{
  const Shape sh = tableShape();
  const double level[DIMS] = {sane(eta), sane(O2), sane(glucose), sane(tag), sane(reserve)};
  int idx[DIMS];
  bool inside = true;
  for (int d = 0; d < DIMS; ++d)
  {
    // With spacing 0.5, level 1.3 gives 2.6 and so index 3.
    idx[d] = toIndex(std::round(level[d] / sh.s[d]));
    inside = inside && idx[d] >= 0 && idx[d] < sh.n[d];
  }
  // The bounds report is composed only for a level outside the table; the
  // result does not depend on it.
  if (!inside)
  {
    std::stringstream report;
    bool outOfBounds = false;
    for (int d = 0; d < DIMS; ++d)
      checkIndex(idx[d], sh.n[d], sh.s[d], NEAREST_NAMES[d], outOfBounds, report);
  }
  // Clamped indices always fit a loaded table, so this test fires when none is loaded. The
  // reference returned below points into fbaTable and dies with resetMtbFba.
  const long long flat = flatIndex(sh, idx);
  if (flat < 0 || flat >= nrFbaFluxItems)
  {
    std::ostringstream msg;
    msg << "ERROR: MtbFba::fbaLookup, tableAddr of " << flat << " is either < 0 or >= array fbaTable size of "
        << nrFbaFluxItems << "\n";
    throw std::runtime_error(msg.str());
  }
  return fbaTable[static_cast<std::size_t>(flat)];
}

void MtbFba::requireInterpolationTable()
{
  const Shape sh = tableShape();
  for (int d = 0; d < DIMS; ++d)
  {
    // A single point would make the lower corner n - 2 = -1. Counts of 0 fail too, so this also
    // stops interpolation without a table.
    if (sh.n[d] < 2)
      throw std::runtime_error("ERROR: MtbFba::fbaLookupInterpolate, the lookup table needs at least 2 points in "
                               "every dimension\n");
  }
}

MtbFba::FbaFluxItem MtbFba::fbaLookupInterpolate(double eta, double O2, double glucose, double tag, double reserve)
{
  requireInterpolationTable();
  const Shape sh = tableShape();
  const double level[DIMS] = {sane(eta), sane(O2), sane(glucose), sane(tag), sane(reserve)};
  int idx[DIMS];
  bool inside = true;
  for (int d = 0; d < DIMS; ++d)
  {
    // floor picks the lower corner of the cell, where fbaLookup rounds: spacing 0.5 and level 1.3
    // give index 2 here.
    idx[d] = toIndex(std::floor(level[d] / sh.s[d]));
    inside = inside && idx[d] >= 0 && idx[d] < sh.n[d];
  }
  if (inside)
  {
    // A level on the last point counts as inside but has no upper neighbour; one cell down, its f
    // becomes 1 and the last point gets the full weight.
    for (int d = 0; d < DIMS; ++d)
      if (idx[d] == sh.n[d] - 1)
        idx[d] = sh.n[d] - 2;
  }
  else
  {
    std::stringstream report;
    bool outOfBounds = false;
    for (int d = 0; d < DIMS; ++d)
      checkIndexInterpolation(idx[d], sh.n[d], sh.s[d], INTERPOLATION_NAMES[d], outOfBounds, report);
  }
  // Weights 1 - f at i and f at i + 1; f is not limited, so levels beyond
  // the table extrapolate from its outer two points.
  double w[DIMS][2];
  // Spacing 0.5, level 1.3 and index 2 give f = 0.6. With 4 points and level 2.0 the index ends at
  // 2, f is 2, and the weights -1 and 2 continue the line through the last two points.
  for (int d = 0; d < DIMS; ++d)
  {
    const double f = (level[d] - idx[d] * sh.s[d]) / sh.s[d];
    w[d][0] = 1.0 - f;
    w[d][1] = f;
  }
  const FbaFluxItem* base = &fbaTable[static_cast<std::size_t>(flatIndex(sh, idx))];
  FbaFluxItem out = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  // The bits of c choose the lower or upper point per dimension, eta in the highest: c = 18
  // (binary 10010) is upper in eta and TAG. The weights sum to 1, and as no index exceeds n - 2,
  // the corners stay inside the table.
  for (int c = 0; c < 32; ++c)
  {
    const int b0 = (c >> 4) & 1, b1 = (c >> 3) & 1, b2 = (c >> 2) & 1, b3 = (c >> 1) & 1, b4 = c & 1;
    const double weight = w[0][b0] * w[1][b1] * w[2][b2] * w[3][b3] * w[4][b4];
    const FbaFluxItem& e =
        base[b0 * sh.stride[0] + b1 * sh.stride[1] + b2 * sh.stride[2] + b3 * sh.stride[3] + b4 * sh.stride[4]];
    out.growthRate += e.growthRate * weight;
    out.reserveProduction += e.reserveProduction * weight;
    out.O2delta += e.O2delta * weight;
    out.GlcDelta += e.GlcDelta * weight;
    out.TAGdelta += e.TAGdelta * weight;
    out.reserveConsumption += e.reserveConsumption * weight;
  }
  return out;
}

MtbFba::FbaQuantityItem MtbFba::convertFromFluxToQuantity(const FbaFluxItem& flux)
{
  return FbaQuantityItem{flux.growthRate / 6.0, flux.reserveProduction / 6.0, flux.O2delta / 6.0,
                         flux.GlcDelta / 6.0,   flux.TAGdelta / 6.0,          flux.reserveConsumption / 6.0};
}

MtbFba::FbaQuantityItem MtbFba::quantityLookup(double O2, double glucose, double tag, double reserve, bool interpolate,
                                               double volume)
{
  const double v = volume * 1e15;  // litres to femtolitres
  const double cO2 = O2 / v;
  const double cGlucose = glucose / v;
  const double cTag = tag / v;
  // Takes the amount, not cO2, because getO2switch divides by the volume itself.
  const double eta = getO2switch(O2, v);
  // Saturating uptake: half the maximum flux at cO2 = KO2, three quarters at 3 x KO2.
  const double o2Level = _PARAM(Fba_maxO2Flux) * cO2 / (cO2 + _PARAM(Fba_KO2));
  const double glucoseLevel = _PARAM(Fba_maxGlucoseFlux) * cGlucose / (cGlucose + _PARAM(Fba_KGlucose));
  const double tagLevel = _PARAM(Fba_maxTagFlux) * cTag / (cTag + _PARAM(Fba_KTag));
  const double reserveLevel = _PARAM(Fba_maxReserveFlux) * reserve / (reserve + _PARAM(Fba_KReserve));
  if (interpolate)
    return convertFromFluxToQuantity(fbaLookupInterpolate(eta, o2Level, glucoseLevel, tagLevel, reserveLevel));
  return convertFromFluxToQuantity(fbaLookup(eta, o2Level, glucoseLevel, tagLevel, reserveLevel));
}

MtbFba::FbaQuantityItem MtbFba::quantityLookup(const Nutrients& nutrients, double reserve, bool interpolate,
                                               double volume)
{
  return quantityLookup(nutrients._O2, nutrients._glucose, nutrients._tag, reserve, interpolate, volume);
}

double MtbFba::getO2switch(double O2, double volume)
{
  const double c = O2 / volume;
  const double halfSat = _PARAM(Fba_sigHalfSat);
  // Gives 0.5 at c = halfSat. With a slope of 4 it is about 0.018 at c = 0 and 0.982 at twice
  // halfSat.
  return 1.0 / (1.0 + std::exp(-(c - halfSat) * _PARAM(Fba_sigSlope) / halfSat));
}

double MtbFba::calculateActualDegRateBiomass(double O2, double volume)
{
  // getO2switch expects femtolitres, hence the factor. At half saturation w is 0.5 and the result
  // lies midway between the two rates.
  const double w = getO2switch(O2, volume * 1e15);
  const double minRate = _PARAM(Mtb_Agents_degRateBiomassMin);
  return minRate + (_PARAM(Mtb_Agents_degRateBiomass) - minRate) * w;
}

double MtbFba::getTableMinGrowthRate()
{
  if (fbaTable.empty())
    throw std::runtime_error("ERROR: MtbFba::getTableMinGrowthRate, the lookup table is empty\n");
  // Starting from a real entry rather than 0 keeps the result right when all rates have the same
  // sign.
  double m = fbaTable[0].growthRate;
  for (const FbaFluxItem& e : fbaTable)
    m = std::min(m, e.growthRate);
  return m;
}

double MtbFba::getTableMaxGrowthRate()
{
  if (fbaTable.empty())
    throw std::runtime_error("ERROR: MtbFba::getTableMaxGrowthRate, the lookup table is empty\n");
  double m = fbaTable[0].growthRate;
  for (const FbaFluxItem& e : fbaTable)
    m = std::max(m, e.growthRate);
  return m;
}

// readLookupTable calls this before loading and again when loading fails, so that counts, spacings
// and entries never describe different tables.
void MtbFba::resetMtbFba()
{
  nrFbaMembers = 0;
  nrEtaIntervals = nrO2Intervals = nrGlucoseIntervals = nrTagIntervals = nrReserveIntervals = 0;
  etaIntervalSize = O2IntervalSize = glucoseIntervalSize = tagIntervalSize = reserveIntervalSize = 0.0;
  nrFbaFluxItems = 0;
  lookupFile.clear();
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<FbaFluxItem>().swap(fbaTable);
}
