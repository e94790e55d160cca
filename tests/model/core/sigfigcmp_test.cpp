/*
 * Checks comparing, rounding and truncating doubles to a set number of significant figures. The
 * number of figures is state shared by the whole class, so a test calls setSigFig before it
 * compares or rounds. Fixed tables pin down known answers, while the wider sweeps check compare
 * against byExponents, a slower step-by-step version of the same order. That reference itself
 * calls exponent and sigFigOnlyCompare, so an error in those two shows only in the fixed tables.
 */
#include "model/core/sigfigcmp.h"

#include <gtest/gtest.h>
#include "tests/support/modeltest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The tests set the figures; the base puts the previous ones back.
class SigFigCmpTest : public ModelTest
{
};

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();
}  // namespace

TEST_F(SigFigCmpTest, Compare)
{
  struct Case
  {
    int sigfig;
    double a, b;
    int expected;
  };
  // Figures are cut off: to 7 figures 123456.71 and 123456.79 both become 123456.7 and compare
  // equal, where rounding would part them. A NaN on either side answers -1 in both orders, so
  // swapping the arguments doesn't flip the sign there.
  const Case cases[] = {
      {7, 0.0, 0.0, 0},
      {7, 0.0, -0.0, 0},
      {7, 0.0, 1e-300, -1},
      {7, 1e-300, 0.0, 1},
      {7, -1.0, 0.0, -1},
      {7, 0.0, -1.0, 1},
      {7, 9.9999999, 10.0, -1},  // exponents 0 and 1 decide first
      {7, 10.0, 9.9999999, 1},
      {7, -2.5, -2.6, 1},
      {7, -2.6, -2.5, -1},
      {7, -25.0, -2.6, -1},
      {7, -2.6, -25.0, 1},
      {7, 1.0000001, 1.0000002, 0},
      {7, 1.2345678, 1.2345679, 0},  // truncated, not rounded
      {7, 1.234567, 1.234568, -1},
      {7, 1.234568, 1.234567, 1},
      {7, -1.2345678, -1.2345679, 0},
      {7, 123456.71, 123456.79, 0},
      {7, 123456.7, 123456.8, -1},
      {7, 3.3e-8, 3.4e-8, -1},
      {6, 1.000001, 1.000002, 0},
      {6, 1.000011, 1.000025, -1},
      {7, NaN, 1.0, -1},
      {7, 1.0, NaN, -1},
      {7, NaN, NaN, -1},
      {7, INF, 1e308, 1},
      {7, -INF, -1.0, -1},
      {7, INF, INF, 0},
      // Below 1e-302 the power of ten would overflow; the figures still count.
      {7, 1.5e-310, 2.5e-310, -1},
      {7, 2.5e-310, 2.5e-310 * (1 + 1e-12), 0},
  };
  for (const Case& c : cases)
  {
    SigFigCmp::setSigFig(c.sigfig);
    EXPECT_EQ(SigFigCmp::compare(c.a, c.b), c.expected)
        << "compare(" << c.a << ", " << c.b << ") to " << c.sigfig << " figures";
  }
}

// The order from the decimal exponents first, then the leading figures: what
// compare answers, whatever shortcut it takes.
static int byExponents(double a, double b)
{
  // Equality comes first, so 0.0 against -0.0 and equal infinities end here and no exponent is
  // taken of them.
  if (a == b)
    return 0;
  if ((a >= 0) != (b >= 0))
    return a >= 0 ? 1 : -1;
  // The signs agree and the values differ by now, so the one that isn't zero is positive and
  // therefore the larger. A zero must not reach the exponents below.
  if (a == 0 || b == 0)
    return a == 0 ? -1 : 1;
  // Among negatives the larger magnitude is the smaller value: -25.0 against -2.6 has exponents 1
  // and 0, and the sign turns the answer into -1.
  const int sign = a > 0 ? 1 : -1;
  const int ea = SigFigCmp::exponent(a);
  const int eb = SigFigCmp::exponent(b);
  if (ea != eb)
    return ea > eb ? sign : -sign;
  return sign * SigFigCmp::sigFigOnlyCompare(std::fabs(a), std::fabs(b), ea);
}

TEST_F(SigFigCmpTest, MagnitudesFarApartCompareAsTheirExponents)
{
  const double bases[] = {1.0, 0.1, 0.099999999999999992, 0.3, 7.7, 999999.99999999988, 1e-300, 2.5e-310, 1e300};
  // The ratios lie just below, at and just above 10 and 16. From base 1.0, 9.9999999 keeps
  // exponent 0 while 10.0 moves to exponent 1.
  const double ratios[] = {1.0000001, 9.9999999, 10.0, 10.000001, 15.999999, 16.0, 16.000001, 99.9, 100.0, 1e5};
  for (int sigfig : {3, 6, 7})
  {
    SigFigCmp::setSigFig(sigfig);
    for (double base : bases)
      for (double ratio : ratios)
        for (double sign : {1.0, -1.0})
        {
          const double a = sign * base;
          const double b = a * ratio;
          EXPECT_EQ(SigFigCmp::compare(a, b), byExponents(a, b)) << a << " vs " << b << ", " << sigfig;
          EXPECT_EQ(SigFigCmp::compare(b, a), byExponents(b, a)) << b << " vs " << a << ", " << sigfig;
        }
  }
}

// Magnitudes where the decimal exponent is hardest to get right: every power
// of ten as std::pow gives it and the doubles a few steps either side, the
// edges of the band in which the logarithm may round either way, every power
// of two and the double below it, and the ends of the normal range.
static std::vector<double> decadeEdges()
{
  std::vector<double> v;
  // Adds x and its nearest doubles on both sides, up towards infinity and down towards zero. At 0
  // and at infinity one direction stands still and merely adds duplicates.
  const auto around = [&v](double x, int steps)
  {
    double up = x, down = x;
    v.push_back(x);
    for (int i = 0; i < steps; ++i)
    {
      up = std::nextafter(up, INF);
      down = std::nextafter(down, 0.0);
      v.push_back(up);
      v.push_back(down);
    }
  };
  for (int k = -308; k <= 308; ++k)
  {
    const double p = std::pow(10.0, k);
    around(p, 3);
    around(p * (1 - 1e-12), 1);
    around(p * (1 + 1e-12), 1);
    // A value well inside the decade; for k = 308 it overflows to infinity.
    v.push_back(p * 3.3);
  }
  for (int e = -1022; e <= 1023; ++e)
    around(std::ldexp(1.0, e), 1);
  for (double x : {std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                   std::numeric_limits<double>::denorm_min(), 0.0, INF})
    around(x, 1);
  // The size is taken before the loop because the loop appends to v, and a bound of v.size() would
  // keep moving away.
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i)
    v.push_back(-v[i]);
  return v;
}

TEST_F(SigFigCmpTest, TheTablesGiveWhatTheLogarithmAndPowGive)
{
  for (double x : decadeEdges())
    EXPECT_EQ(SigFigCmp::decimalExponent(x), SigFigCmp::exponent(x)) << x;
  EXPECT_EQ(SigFigCmp::decimalExponent(NaN), SigFigCmp::exponent(NaN));
  // The range runs past both ends of double, so the table must also give pow's infinity and zero.
  // Comparing bytes demands pow's exact result, not just a close one.
  for (int n = -400; n <= 400; ++n)
  {
    const double table = SigFigCmp::powerOfTen(n);
    const double pow = std::pow(10.0, n);
    EXPECT_EQ(std::memcmp(&table, &pow, sizeof table), 0) << "10^" << n;
  }
}

TEST_F(SigFigCmpTest, NeighboursOfThePowersOfTenCompareAsTheirExponents)
{
  const std::vector<double> edges = decadeEdges();
  for (int sigfig : {3, 7})
  {
    SigFigCmp::setSigFig(sigfig);
    // Zero and infinity stay unchanged under these finite factors, so such pairs test equality.
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
      for (double b : {edges[i + 1], edges[i] * 1.0000001, edges[i] * 1.5, edges[i] / 1.5})
      {
        const double a = edges[i];
        EXPECT_EQ(SigFigCmp::compare(a, b), byExponents(a, b)) << a << " vs " << b << ", " << sigfig;
        EXPECT_EQ(SigFigCmp::compare(b, a), byExponents(b, a)) << b << " vs " << a << ", " << sigfig;
      }
  }
}

TEST_F(SigFigCmpTest, ValuesJustApartCompareAsTheirFigures)
{
  const double bases[] = {
      1.0, 1.2345678, 9.9999997, 0.1, 0.099999999999999992, 3.3e-8, 7.7e300, 2.2250738585072014e-308, 1.7e-310};
  for (int sigfig : {1, 3, 6, 7, 10, 12, 15})
  {
    SigFigCmp::setSigFig(sigfig);
    // One unit in the last figure kept, relative to 1.0. With 3 figures it is 0.01, so 0.999 units
    // give 1.00999, which still cuts to 1.00, and 1.001 units give 1.01001, which cuts to 1.01.
    // The cap holds the gap at 1e-9 from 10 figures upwards.
    const double unit = std::pow(10.0, -std::min(sigfig - 1, 9));
    for (double base : bases)
      for (double units : {0.5, 0.999, 1.0, 1.001, 1.999, 2.0, 2.001, 3.0})
        for (double sign : {1.0, -1.0})
        {
          const double a = sign * base;
          const double b = a * (1 + units * unit);
          // The doubles on both sides of b catch a shortcut that is wrong by a single step at the
          // boundary.
          for (double c : {b, std::nextafter(b, 0.0), std::nextafter(b, sign * INF)})
          {
            EXPECT_EQ(SigFigCmp::compare(a, c), byExponents(a, c)) << a << " vs " << c << ", " << sigfig;
            EXPECT_EQ(SigFigCmp::compare(c, a), byExponents(c, a)) << c << " vs " << a << ", " << sigfig;
          }
        }
  }
}

TEST_F(SigFigCmpTest, SetSigFigKeepsTheDecimalPlaceInStep)
{
  SigFigCmp::setSigFig(7);
  EXPECT_EQ(SigFigCmp::_sigfig, 7);
  // One figure stands before the decimal point, which leaves 6 of the 7 after it.
  EXPECT_EQ(SigFigCmp::_sigfigDecimalPlace, 6);
}

TEST_F(SigFigCmpTest, RoundAndTruncate)
{
  struct Case
  {
    int sigfig;
    double x;
    double rounded;
    double truncated;
  };
  // Truncation goes towards zero, so -1.23456789 gives -1.234567 and not the lower -1.234568.
  const Case cases[] = {
      {7, 1.23456789, 1.234568, 1.234567},
      {7, -1.23456789, -1.234568, -1.234567},
      {7, -0.000123456789, -0.0001234568, -0.0001234567},
      {7, 987654321.0, 987654300.0, 987654300.0},
      {7, 2.5, 2.5, 2.5},
      {7, 1.0000005, 1.000001, 1.0},  // 1.0000005 is stored just above the half
      {6, 1.23456789, 1.23457, 1.23456},
      {7, 0.0, 0.0, 0.0},
      {7, 1.23456789e-305, 1.234568e-305, 1.234567e-305},
  };
  for (const Case& c : cases)
  {
    SigFigCmp::setSigFig(c.sigfig);
    EXPECT_DOUBLE_EQ(SigFigCmp::sfround(c.x), c.rounded) << "sfround(" << c.x << ")";
    EXPECT_DOUBLE_EQ(SigFigCmp::trunc(c.x), c.truncated) << "trunc(" << c.x << ")";
  }
  SigFigCmp::setSigFig(7);
  EXPECT_EQ(SigFigCmp::sfround(INF), INF);
  EXPECT_TRUE(std::isnan(SigFigCmp::trunc(NaN)));
}

TEST_F(SigFigCmpTest, HalvesRoundAwayFromZero)
{
  // 0.125 and 2.5 are exact in binary, so these are true halves. Rounding half to even would give
  // 0.12 and 2.0 instead.
  SigFigCmp::setSigFig(2);
  EXPECT_EQ(SigFigCmp::sfround(0.125), 0.13);
  EXPECT_EQ(SigFigCmp::sfround(-0.125), -0.13);
  EXPECT_EQ(SigFigCmp::sfround(2.5e3), 2.5e3);
  SigFigCmp::setSigFig(1);
  EXPECT_EQ(SigFigCmp::sfround(2.5), 3.0);
  EXPECT_EQ(SigFigCmp::sfround(-2.5), -3.0);
}
