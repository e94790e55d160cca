#include "model/core/sigfigcmp.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

int SigFigCmp::_sigfig = 6;
int SigFigCmp::_sigfigDecimalPlace = 5;

namespace
{
// 10^(d - e) overflows for the smallest normal and the subnormal numbers
// (d - e above 308); there x is scaled in two steps so that it still keeps its
// leading figures instead of turning into inf (or NaN in sfround).
const int LARGEST_FINITE_POWER = 308;
const int SPLIT = 300;

// The powers of ten 10^LOWEST ... 10^(LARGEST_FINITE_POWER + 1) exactly as
// std::pow gives them, with the exponent the logarithm gives each, and the
// band around each in which the logarithm may round either way: a relative
// 1e-12 moves log10 by 4.3e-13, far more than its error (a few units in the
// last place of at most 308, 5.7e-14 each).
const int LOWEST = -308;
const double BAND = 1e-12;

struct Decades
{
  static const int SIZE = LARGEST_FINITE_POWER + 2 - LOWEST;
  double power[SIZE];
  double below[SIZE];  // power x (1 - BAND)
  double above[SIZE];  // power x (1 + BAND)
  int exponent[SIZE];

  Decades()
  {
    for (int i = 0; i < SIZE; ++i)
    {
      power[i] = std::pow(10.0, i + LOWEST);
      below[i] = power[i] * (1 - BAND);
      above[i] = power[i] * (1 + BAND);
      exponent[i] = SigFigCmp::exponent(power[i]);
    }
  }
};

inline const Decades& decades()
{
  static const Decades table;
  return table;
}

// x * 10^n, in one multiplication by a double power of ten when that power
// is finite.
inline double scaleUp(double x, int n)
{
  if (n <= LARGEST_FINITE_POWER)
    return x * SigFigCmp::powerOfTen(n);
  return x * 1e300 * std::pow(10.0, n - SPLIT);
}

// y / 10^n, the inverse of scaleUp.
inline double scaleDown(double y, int n)
{
  if (n <= LARGEST_FINITE_POWER)
    return y / SigFigCmp::powerOfTen(n);
  return y / std::pow(10.0, n - SPLIT) / 1e300;
}
}  // namespace

double SigFigCmp::powerOfTen(int n)
{
  if (n < LOWEST || n > LARGEST_FINITE_POWER)
    return std::pow(10.0, n);
  return decades().power[n - LOWEST];
}

int SigFigCmp::decimalExponent(double x)
{
  const double m = std::fabs(x);
  if (!(m >= DBL_MIN && m <= DBL_MAX))
    return exponent(x);  // zero, subnormal, infinite or not a number
  std::uint64_t bits;
  std::memcpy(&bits, &m, sizeof bits);
  const int binary = static_cast<int>(bits >> 52) - 1023;
  // m lies in [2^binary, 2^(binary+1)): its decade is k or k + 1, where
  // k = floor(binary x log10(2)); the integer form is exact for every
  // binary exponent of a normal number.
  const int k = (binary * 78913) >> 18;
  const Decades& d = decades();
  int i = k - LOWEST;
  if (m >= d.below[i + 1])
    ++i;
  // Now below[i] <= m < below[i + 1].
  if (m >= d.above[i])
    return i + LOWEST;
  if (m == d.power[i])
    return d.exponent[i];
  return exponent(x);
}

int SigFigCmp::exponent(double x)
{
  if (x == 0.0)
    return 0;
  const double e = std::floor(std::log10(std::fabs(x)));
  // Infinite magnitudes sit above every finite exponent; NaN gets 0 (the
  // comparison answers -1 for it before the exponent matters).
  if (std::isnan(e))
    return 0;
  if (std::isinf(e))
    return INT_MAX;
  return static_cast<int>(e);
}

int SigFigCmp::sigFigOnlyCompare(double a, double b, int e)
{
  const int n = _sigfigDecimalPlace - e;
  const double ia = std::trunc(scaleUp(a, n));
  const double ib = std::trunc(scaleUp(b, n));
  if (ib > ia)
    return -1;
  if (ia == ib)
    return 0;
  return 1;
}

namespace
{
// Magnitudes further apart than this have different decimal exponents
// however log10 rounds, so their order needs no exponent.
const double FAR_APART = 16.0;
}  // namespace

namespace
{
// The order of two positive normal numbers whose ratio exceeds 1 + 2 x
// 10^-(figures - 1) (1 + 2e-9 from ten figures on); 0 when it does not or
// when one is not normal. Whatever their exponents, the larger one then keeps
// more than one unit more in its truncated figures: the scalings round by far
// less than a unit, and the logarithm errs by far less than the relative
// 2e-9 it would take to put the smaller value into the higher decade.
inline int orderWhenApart(double a, double b)
{
  if (!(a >= DBL_MIN && b >= DBL_MIN))
    return 0;
  // 1 + 2 x 10^-place for place 0 ... 9.
  static const double APART[10] = {3.0,     1.2,      1.02,      1.002,      1.0002,
                                   1.00002, 1.000002, 1.0000002, 1.00000002, 1.000000002};
  const int place = SigFigCmp::_sigfigDecimalPlace;
  const double apart = APART[place < 0 ? 0 : place > 9 ? 9 : place];
  if (a > b * apart)
    return 1;
  if (b > a * apart)
    return -1;
  return 0;
}
}  // namespace

int SigFigCmp::compare(double a, double b)
{
  if (a == b)
    return 0;
  if (a >= 0 && b < 0)
    return 1;
  if (a < 0 && b >= 0)
    return -1;

  if (a >= 0 && b >= 0)
  {
    if (a == 0)
      return -1;
    if (b == 0)
      return 1;
    if (a > FAR_APART * b)
      return 1;
    if (b > FAR_APART * a)
      return -1;
    if (const int order = orderWhenApart(a, b))
      return order;
    const int ea = decimalExponent(a);
    const int eb = decimalExponent(b);
    if (eb > ea)
      return -1;
    if (ea > eb)
      return 1;
    return sigFigOnlyCompare(a, b, ea);
  }

  if (a < 0 && b < 0)
  {
    if (a < FAR_APART * b)
      return -1;
    if (b < FAR_APART * a)
      return 1;
    if (const int order = orderWhenApart(-a, -b))
      return -order;
    const int ea = decimalExponent(a);
    const int eb = decimalExponent(b);
    if (eb > ea)
      return 1;
    if (ea != eb)
      return -1;
    return -sigFigOnlyCompare(std::fabs(a), std::fabs(b), ea);
  }

  return -1;  // a NaN operand
}

double SigFigCmp::sfround(double x)
{
  if (!std::isfinite(x))
    return x;
  const int n = _sigfigDecimalPlace - decimalExponent(x);
  return scaleDown(std::round(scaleUp(x, n)), n);
}

double SigFigCmp::trunc(double x)
{
  if (!std::isfinite(x))
    return x;
  const int n = _sigfigDecimalPlace - decimalExponent(x);
  return scaleDown(std::trunc(scaleUp(x, n)), n);
}
