#ifndef YB_MODEL_MTB_MTBFBA_H
#define YB_MODEL_MTB_MTBFBA_H

#include <sstream>
#include <string>
#include <vector>

class Nutrients;

// The metabolic lookup table: six hourly metabolic rates on a regular grid of
// five input levels (eta, O2, glucose, TAG, reserve, outermost first). Point
// i of dimension d stands for the level i x spacing(d). One table per
// process, read once at start-up before any model object exists and only read
// afterwards (not locked, not part of the saved state).
//
// Entry (e, o, g, t, r) lies at ((((e nO2 + o) nGlc + g) nTag + t) nRes + r)
// of one contiguous block. Levels outside the table are clamped (nearest) or
// extrapolated from the outer two points (interpolated); that is no fault.
// The lookups read the Fba.* and Mtb.Agents.degRateBiomass* parameters when
// called; the reader reads none. Nothing draws from g_Rand.
class MtbFba
{
public:
  // One entry: the rates per hour.
  struct FbaFluxItem
  {
    double growthRate;  // relative biomass growth (negative: shrinking)
    double reserveProduction;
    double O2delta;
    double GlcDelta;
    double TAGdelta;
    double reserveConsumption;
  };
  // The same six values per agent time step of 600 s (hourly / 6.0).
  struct FbaQuantityItem
  {
    double growthRate;
    double reserveProduction;
    double O2delta;
    double GlcDelta;
    double TAGdelta;
    double reserveConsumption;
  };

  // Reads the file (gzip when the name ends in exactly ".gz") as a text input
  // of at most 1 GiB, unpacked (TextInputFile, model/core/inputfile.h). A
  // name that is not a regular file, cannot be opened or is larger throws
  // its refusal and leaves the table as it was; every later fault (a NUL
  // byte, more bytes unpacked, a fault of the table) resets the table first:
  // the table's own faults throw std::runtime_error with the "FILE ERROR: ..."
  // lines, each ending in a line break. Numbers are read in the C locale
  // whatever the process locale.
  static void readLookupTable(const std::string& fileName);
  // Releases the table; every static back to zero or empty.
  static void resetMtbFba();

  // The per-step values for these amounts (fmol) around a bacterium in the
  // given volume (litres); the reserve amount is used as given.
  static FbaQuantityItem quantityLookup(double O2, double glucose, double tag, double reserve, bool interpolate,
                                        double volume);
  static FbaQuantityItem quantityLookup(const Nutrients& nutrients, double reserve, bool interpolate, double volume);
  // The nearest entry (levels rounded half away from zero, then clamped).
  // Without a table throws "ERROR: MtbFba::fbaLookup, tableAddr of ...".
  static const FbaFluxItem& fbaLookup(double eta, double O2, double glucose, double tag, double reserve);
  // Multilinear interpolation over the 32 corners of the cell around the
  // levels; needs at least two points in every dimension (else throws).
  static FbaFluxItem fbaLookupInterpolate(double eta, double O2, double glucose, double tag, double reserve);
  // Throws unless every dimension has at least two points, as interpolation needs.
  static void requireInterpolationTable();

  // Clamps index into [0, n - 1]; when it was outside, sets outOfBounds and
  // appends one "Lookup bounds " line (values before clamping) to report.
  static void checkIndex(int& index, int n, double spacing, const std::string& name, bool& outOfBounds,
                         std::stringstream& report);
  // checkIndex, then keeps the index at or below n - 2; returns n - 1.
  static int checkIndexInterpolation(int& index, int n, double spacing, const std::string& name, bool& outOfBounds,
                                     std::stringstream& report);
  static FbaQuantityItem convertFromFluxToQuantity(const FbaFluxItem& flux);

  // 1 / (1 + exp(-(c - Fba.sigHalfSat) Fba.sigSlope / Fba.sigHalfSat)), c =
  // O2 / volume (volume in femtolitres).
  static double getO2switch(double O2, double volume);
  // Biomass degradation per step (volume in litres): from
  // Mtb.Agents.degRateBiomassMin (no O2) to Mtb.Agents.degRateBiomass.
  static double calculateActualDegRateBiomass(double O2, double volume);
  // Smallest and largest table growth rate; an empty table throws.
  static double getTableMinGrowthRate();
  static double getTableMaxGrowthRate();

  static int nrFbaMembers;  // value columns named in the file
  static int nrEtaIntervals;
  static int nrO2Intervals;
  static int nrGlucoseIntervals;
  static int nrTagIntervals;
  static int nrReserveIntervals;
  static double etaIntervalSize;
  static double O2IntervalSize;
  static double glucoseIntervalSize;
  static double tagIntervalSize;
  static double reserveIntervalSize;
  static int nrFbaFluxItems;
  static std::string lookupFile;
  static std::vector<FbaFluxItem> fbaTable;  // nrFbaFluxItems entries in flat-index order
};

#endif
