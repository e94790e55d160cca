#include "model/core/sigfigcmp.h"

#include <climits>
#include <cmath>

int SigFigCmp::_sigfig = 6;
int SigFigCmp::_sigfigDecimalPlace = 5;

namespace
{
// 10^(d - e) overflows for the smallest normal and the subnormal numbers
// (d - e above 308); there x is scaled in two steps so that it still keeps its
// leading figures instead of turning into inf (or NaN in sfround).
const int LARGEST_FINITE_POWER = 308;
const int SPLIT = 300;

// x * 10^n, in one multiplication by a double power of ten when that power
// is finite.
inline double scaleUp(double x, int n)
{
  if (n <= LARGEST_FINITE_POWER)
    return x * std::pow(10.0, n);
  return x * 1e300 * std::pow(10.0, n - SPLIT);
}

// y / 10^n, the inverse of scaleUp.
inline double scaleDown(double y, int n)
{
  if (n <= LARGEST_FINITE_POWER)
    return y / std::pow(10.0, n);
  return y / std::pow(10.0, n - SPLIT) / 1e300;
}
}  // namespace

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
    const int ea = exponent(a);
    const int eb = exponent(b);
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
    const int ea = exponent(a);
    const int eb = exponent(b);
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
  const int n = _sigfigDecimalPlace - exponent(x);
  return scaleDown(std::round(scaleUp(x, n)), n);
}

double SigFigCmp::trunc(double x)
{
  if (!std::isfinite(x))
    return x;
  const int n = _sigfigDecimalPlace - exponent(x);
  return scaleDown(std::trunc(scaleUp(x, n)), n);
}
