/*
 * Advances a system by one explicit Runge-Kutta step and, from the same derivative evaluations,
 * forms an estimate of the error made. Each step method checks the vector lengths, fills the stage
 * vectors in order, since later stages are built from earlier ones, and then combines them into y
 * and yerr. The two six-stage methods share one template that reads its coefficients from a
 * tableau struct; the shorter methods write theirs inline. y is written only after the last stage,
 * so an exception from the derivative function leaves it at its starting value.
 */
#include "model/core/ode/embeddedsteppers.h"

namespace ODESolvers
{
HEStepper::HEStepper(std::size_t dim) : _k1(0.0, dim), _k2(0.0, dim), _ytmp(0.0, dim) {}

void HEStepper::step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double&,
                     std::valarray<double>& yerr, void* params)
{
  const std::size_t n = _k1.size();
  // Both checks run before the first evaluation, so a length mismatch throws with y and yerr
  // unchanged.
  detail::checkLength("HEStepper::step", n, y.size());
  detail::checkLength("HEStepper::step", n, yerr.size());
  detail::stage(f, y, t, h, _k1, params);
  for (std::size_t i = 0; i < n; ++i)
    _ytmp[i] = y[i] + _k1[i];
  detail::stage(f, _ytmp, t + h, h, _k2, params);
  for (std::size_t i = 0; i < n; ++i)
  {
    // For dy/dt = y with y = 1 and h = 0.1, _k1 = 0.1 and _k2 = 0.1 * 1.1 = 0.11, so y becomes
    // 1.105.
    y[i] = y[i] + _k1[i] / 2.0 + _k2[i] / 2.0;
    // Euler alone gives y + _k1; taking that from the Heun result leaves half the difference of
    // the stages, in the example 1.105 - 1.1 = 0.005.
    yerr[i] = _k2[i] / 2.0 - _k1[i] / 2.0;
  }
}

namespace
{
// Cash and Karp (1990).
struct CashKarp
{
  // In both tableaux each c equals the sum of its row of a's, so that a stage's state and time
  // belong to the same point of the step: here a41 + a42 + a43 = 0.3 - 0.9 + 1.2 = 0.6 = c4. A
  // change to one needs a matching change to the other.
  static constexpr double c2 = 1.0 / 5.0, c3 = 3.0 / 10.0, c4 = 3.0 / 5.0, c5 = 1.0, c6 = 7.0 / 8.0;
  static constexpr double a21 = 1.0 / 5.0;
  static constexpr double a31 = 3.0 / 40.0, a32 = 9.0 / 40.0;
  static constexpr double a41 = 3.0 / 10.0, a42 = -9.0 / 10.0, a43 = 6.0 / 5.0;
  static constexpr double a51 = -11.0 / 54.0, a52 = 5.0 / 2.0, a53 = -70.0 / 27.0, a54 = 35.0 / 27.0;
  static constexpr double a61 = 1631.0 / 55296.0, a62 = 175.0 / 512.0, a63 = 575.0 / 13824.0, a64 = 44275.0 / 110592.0,
                          a65 = 253.0 / 4096.0;
  // fifth-order weights
  static constexpr double b1 = 37.0 / 378.0, b3 = 250.0 / 621.0, b4 = 125.0 / 594.0, b6 = 512.0 / 1771.0;
  // fifth minus fourth order
  static constexpr double e1 = 37.0 / 378.0 - 2825.0 / 27648.0, e3 = 250.0 / 621.0 - 18575.0 / 48384.0,
                          e4 = 125.0 / 594.0 - 13525.0 / 55296.0, e5 = -277.0 / 14336.0,
                          e6 = 512.0 / 1771.0 - 1.0 / 4.0;
};

// Fehlberg's 4(5) pair.
struct Fehlberg
{
  static constexpr double c2 = 1.0 / 4.0, c3 = 3.0 / 8.0, c4 = 12.0 / 13.0, c5 = 1.0, c6 = 1.0 / 2.0;
  static constexpr double a21 = 1.0 / 4.0;
  static constexpr double a31 = 3.0 / 32.0, a32 = 9.0 / 32.0;
  static constexpr double a41 = 1932.0 / 2197.0, a42 = -7200.0 / 2197.0, a43 = 7296.0 / 2197.0;
  static constexpr double a51 = 439.0 / 216.0, a52 = -8.0, a53 = 3680.0 / 513.0, a54 = -845.0 / 4104.0;
  static constexpr double a61 = -8.0 / 27.0, a62 = 2.0, a63 = -3544.0 / 2565.0, a64 = 1859.0 / 4104.0,
                          a65 = -11.0 / 40.0;
  // fourth-order weights
  static constexpr double b1 = 25.0 / 216.0, b3 = 1408.0 / 2565.0, b4 = 2197.0 / 4104.0, b5 = -1.0 / 5.0;
  // fourth minus fifth order
  static constexpr double e1 = 25.0 / 216.0 - 16.0 / 135.0, e3 = 1408.0 / 2565.0 - 6656.0 / 12825.0,
                          e4 = 2197.0 / 4104.0 - 28561.0 / 56430.0, e5 = -1.0 / 5.0 + 9.0 / 50.0, e6 = -2.0 / 55.0;
};

using Vec = std::valarray<double>;

// The six stages and the error estimate, which both 4(5) pairs form alike
// from their tableau; only the weights that advance y differ, so the caller
// applies those.
template <class T>
void sixStagesAndError(const char* op, const Vec& y, DerivativeFunc& f, double t, double h, Vec& yerr, void* params,
                       Vec& k1, Vec& k2, Vec& k3, Vec& k4, Vec& k5, Vec& k6, Vec& ytmp)
{
  const std::size_t n = k1.size();
  detail::checkLength(op, n, y.size());
  detail::checkLength(op, n, yerr.size());
  // The stages already carry the factor h, so the tableau coefficients multiply them directly.
  // ytmp is rebuilt from the unchanged y before each later stage, not accumulated.
  detail::stage(f, y, t, h, k1, params);
  for (std::size_t i = 0; i < n; ++i)
    ytmp[i] = y[i] + T::a21 * k1[i];
  detail::stage(f, ytmp, t + T::c2 * h, h, k2, params);
  for (std::size_t i = 0; i < n; ++i)
    ytmp[i] = y[i] + T::a31 * k1[i] + T::a32 * k2[i];
  detail::stage(f, ytmp, t + T::c3 * h, h, k3, params);
  for (std::size_t i = 0; i < n; ++i)
    ytmp[i] = y[i] + T::a41 * k1[i] + T::a42 * k2[i] + T::a43 * k3[i];
  detail::stage(f, ytmp, t + T::c4 * h, h, k4, params);
  for (std::size_t i = 0; i < n; ++i)
    ytmp[i] = y[i] + T::a51 * k1[i] + T::a52 * k2[i] + T::a53 * k3[i] + T::a54 * k4[i];
  detail::stage(f, ytmp, t + T::c5 * h, h, k5, params);
  for (std::size_t i = 0; i < n; ++i)
    ytmp[i] = y[i] + T::a61 * k1[i] + T::a62 * k2[i] + T::a63 * k3[i] + T::a64 * k4[i] + T::a65 * k5[i];
  detail::stage(f, ytmp, t + T::c6 * h, h, k6, params);
  // k2 has weight zero in both solutions of either pair, hence no e2. The e's of a tableau add up
  // to zero, so equal stages, as from a constant derivative, give a zero estimate up to rounding.
  for (std::size_t i = 0; i < n; ++i)
    yerr[i] = T::e1 * k1[i] + T::e3 * k3[i] + T::e4 * k4[i] + T::e5 * k5[i] + T::e6 * k6[i];
}
}  // namespace

RKCKStepper::RKCKStepper(std::size_t dim)
  : _k1(0.0, dim),
    _k2(0.0, dim),
    _k3(0.0, dim),
    _k4(0.0, dim),
    _k5(0.0, dim),
    _k6(0.0, dim),
    _ytmp(0.0, dim)
{
}

void RKCKStepper::step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double&,
                       std::valarray<double>& yerr, void* params)
{
  using T = CashKarp;
  // Has to run before the loop: it fills _k1 to _k6 from the start value of y, which the loop then
  // overwrites.
  sixStagesAndError<T>("RKCKStepper::step", y, f, t, h, yerr, params, _k1, _k2, _k3, _k4, _k5, _k6, _ytmp);
  for (std::size_t i = 0; i < _k1.size(); ++i)
    y[i] = y[i] + T::b1 * _k1[i] + T::b3 * _k3[i] + T::b4 * _k4[i] + T::b6 * _k6[i];
}

RKFStepper::RKFStepper(std::size_t dim)
  : _k1(0.0, dim),
    _k2(0.0, dim),
    _k3(0.0, dim),
    _k4(0.0, dim),
    _k5(0.0, dim),
    _k6(0.0, dim),
    _ytmp(0.0, dim)
{
}

void RKFStepper::step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double&,
                      std::valarray<double>& yerr, void* params)
{
  using T = Fehlberg;
  sixStagesAndError<T>("RKFStepper::step", y, f, t, h, yerr, params, _k1, _k2, _k3, _k4, _k5, _k6, _ytmp);
  // _k6 is absent because the fourth-order solution gives it no weight; it serves the error
  // estimate alone.
  for (std::size_t i = 0; i < _k1.size(); ++i)
    y[i] = y[i] + T::b1 * _k1[i] + T::b3 * _k3[i] + T::b4 * _k4[i] + T::b5 * _k5[i];
}

BSStepper::BSStepper(std::size_t dim) : _k1(0.0, dim), _k2(0.0, dim), _k3(0.0, dim), _k4(0.0, dim), _ytmp(0.0, dim) {}

void BSStepper::step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double&,
                     std::valarray<double>& yerr, void* params)
{
  const std::size_t n = _k1.size();
  detail::checkLength("BSStepper::step", n, y.size());
  detail::checkLength("BSStepper::step", n, yerr.size());
  detail::stage(f, y, t, h, _k1, params);
  for (std::size_t i = 0; i < n; ++i)
    _ytmp[i] = y[i] + _k1[i] / 2.0;
  detail::stage(f, _ytmp, t + h / 2.0, h, _k2, params);
  for (std::size_t i = 0; i < n; ++i)
    _ytmp[i] = y[i] + 3.0 / 4.0 * _k2[i];
  detail::stage(f, _ytmp, t + 3.0 * h / 4.0, h, _k3, params);
  // This combination is both the state of the fourth stage and the third-order result, so it is
  // formed once and copied into y below. Its weights add up to 2/9 + 3/9 + 4/9 = 1.
  for (std::size_t i = 0; i < n; ++i)
    _ytmp[i] = y[i] + 2.0 / 9.0 * _k1[i] + 1.0 / 3.0 * _k2[i] + 4.0 / 9.0 * _k3[i];
  detail::stage(f, _ytmp, t + h, h, _k4, params);
  for (std::size_t i = 0; i < n; ++i)
  {
    y[i] = _ytmp[i];
    // Third-order weights minus the second-order ones 7/24, 1/4, 1/3 and 1/8: for _k1, 2/9 - 7/24
    // = 16/72 - 21/72 = -5/72. _k4 belongs to the second-order solution only, so its whole weight
    // appears with a minus sign.
    yerr[i] = -5.0 / 72.0 * _k1[i] + 1.0 / 12.0 * _k2[i] + 1.0 / 9.0 * _k3[i] - 1.0 / 8.0 * _k4[i];
  }
}

}  // namespace ODESolvers
