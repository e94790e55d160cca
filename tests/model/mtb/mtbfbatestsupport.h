#ifndef YB_TESTS_MODEL_MTB_MTBFBATESTSUPPORT_H
#define YB_TESTS_MODEL_MTB_MTBFBATESTSUPPORT_H

#include "model/mtb/mtbfba.h"
#include "tests/support/modeltest.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace mtbfbatest
{
// The shape of a lookup table: point counts and spacings, eta first.
struct TableSpec
{
  int n[5];
  double s[5];
  bool tenLines;
};

// The synthetic values of scripts/make-lookup-table.sh: field k is affine in
// the five levels with these dyadic coefficients (constant, eta, O2, glucose,
// TAG, reserve).
inline double tableValue(int k, const double level[5])
{
  static const double c[6][6] = {{-0.015625, 0.0078125, 0.015625, 0.0625, 0.0625, 0.125},
                                 {0, 0, 0.03125, 0.125, 0.25, 0},
                                 {0, 0.0625, 0.5, 0, 0, 0},
                                 {0, 0, 0, 0.5, 0, 0},
                                 {0, 0, 0, 0, 0.5, 0},
                                 {0, 0, 0, 0, 0, 0.25}};
  double v = c[k][0];
  for (int d = 0; d < 5; ++d)
    v += c[k][d + 1] * level[d];
  return v;
}

inline std::string number(double v)
{
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// The header, ignored line and member names with the ten numbers as given
// (five counts, then five spacings).
inline std::string headerText(const std::string numbers[10], bool tenLines)
{
  static const char* const dims[5] = {"eta", "O2", "glucose", "tag", "reserve"};
  const std::string sep = tenLines ? "\n" : " ";
  std::string h = "eta_intervals count: " + numbers[0];
  for (int d = 1; d < 5; ++d)
    h += sep + "Number of " + dims[d] + "_intervals: " + numbers[d];
  for (int d = 0; d < 5; ++d)
    h += sep + "Size of " + dims[d] + "_interval: " + numbers[5 + d];
  return h + "\nignored line\ngrowthRate reserveProduction O2delta GlcDelta TAGdelta reserveConsumption\n";
}

inline void headerNumbers(const TableSpec& t, std::string numbers[10])
{
  for (int d = 0; d < 5; ++d)
  {
    numbers[d] = std::to_string(t.n[d]);
    numbers[5 + d] = number(t.s[d]);
  }
}

inline std::string tableHeader(const TableSpec& t)
{
  std::string numbers[10];
  headerNumbers(t, numbers);
  return headerText(numbers, t.tenLines);
}

// One entry line of the table at flat index r.
inline std::string tableEntry(const TableSpec& t, long long r)
{
  double level[5];
  for (int d = 4; d >= 0; --d)
  {
    level[d] = static_cast<double>(r % t.n[d]) * t.s[d];
    r /= t.n[d];
  }
  std::string line;
  for (int k = 0; k < 6; ++k)
    line += (k ? " " : "") + number(tableValue(k, level));
  return line + "\n";
}

inline long long entryCount(const TableSpec& t)
{
  return 1LL * t.n[0] * t.n[1] * t.n[2] * t.n[3] * t.n[4];
}

inline std::string tableText(const TableSpec& t)
{
  std::string text = tableHeader(t);
  for (long long r = 0; r < entryCount(t); ++r)
    text += tableEntry(t, r);
  return text;
}

// A fixture that starts and ends with no table loaded (the table is
// process-wide) and owns a private directory for table files.
class MtbFbaTest : public ModelTest
{
protected:
  MtbFbaTest()
  {
    MtbFba::resetMtbFba();
    char pattern[] = "/tmp/yb_mtbfba.XXXXXX";
    if (mkdtemp(pattern))
      _dir = pattern;
  }
  ~MtbFbaTest() override
  {
    MtbFba::resetMtbFba();
    if (!_dir.empty())
      std::filesystem::remove_all(_dir);
  }

  std::string write(const std::string& name, const std::string& text) const
  {
    const std::string path = _dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The eight uptake limits and half-saturation constants of the lookups.
  static void setUptakeParameters()
  {
    Params& p = params();
    p.Fba_maxO2Flux = 0.5;
    p.Fba_KO2 = 1.0;
    p.Fba_maxGlucoseFlux = 0.25;
    p.Fba_KGlucose = 1.0;
    p.Fba_maxTagFlux = 2.0;
    p.Fba_KTag = 1.0;
    p.Fba_maxReserveFlux = 4.0;
    p.Fba_KReserve = 1.0;
  }

  // A metabolic bacterium's starting reserve, death threshold and biomass
  // decay, the O2 switch, the uptake parameters, and a small table (2 x 4 x
  // 3 x 2 x 2 points) loaded. Fixtures set their own division threshold and
  // reserve cap.
  void loadSmallMetabolism() const
  {
    Params& p = params();
    p.Mtb_Agents_initialReserve = 0.5;
    p.Mtb_Agents_deathThreshold = 0.25;
    p.Mtb_Agents_degRateBiomass = 1e-4;
    p.Mtb_Agents_degRateBiomassMin = 1e-5;
    p.Fba_sigSlope = 10.0;
    p.Fba_sigHalfSat = 0.5;
    setUptakeParameters();
    const TableSpec layout = {{2, 4, 3, 2, 2}, {0.5, 0.25, 0.125, 1.0, 2.0}, false};
    MtbFba::readLookupTable(write("table.txt", tableText(layout)));
  }

  std::string _dir;
};
}  // namespace mtbfbatest

#endif
