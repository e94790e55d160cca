/*
 * Advances a system by one step of fixed size h with explicit rules of one to four stages. Each
 * step method evaluates its stages in order, building every trial state in _ytmp from the
 * unchanged y, and adds the weighted stages to y at the end. The stages are already multiplied by
 * h, so the weights of each final sum add up to one.
 */
#include "model/core/ode/fixedsteppers.h"

namespace ODESolvers
{
ForwardEulerStepper::ForwardEulerStepper(std::size_t dim) : _k1(0.0, dim) {}

void ForwardEulerStepper::step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double&,
                               std::valarray<double>&, void* params)
{
  const std::size_t n = _k1.size();
  // Only y is checked: yerr is an unused parameter in these methods, so its length does not
  // matter.
  detail::checkLength("ForwardEulerStepper::step", n, y.size());
  detail::stage(f, y, t, h, _k1, params);
  for (std::size_t i = 0; i < n; ++i)
    y[i] = y[i] + _k1[i];
}

EulerPCStepper::EulerPCStepper(std::size_t dim) : _k1(0.0, dim), _k2(0.0, dim), _ytmp(0.0, dim) {}

void EulerPCStepper::step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double&,
                          std::valarray<double>&, void* params)
{
  const std::size_t n = _k1.size();
  detail::checkLength("EulerPCStepper::step", n, y.size());
  detail::stage(f, y, t, h, _k1, params);
  for (std::size_t i = 0; i < n; ++i)
    _ytmp[i] = y[i] + _k1[i];
  // When f does not depend on t, this gives the same step as HEStepper, up to rounding.
  detail::stage(f, _ytmp, t, h, _k2, params);
  for (std::size_t i = 0; i < n; ++i)
    y[i] = y[i] + (_k1[i] + _k2[i]) / 2.0;
}

RK2Stepper::RK2Stepper(std::size_t dim) : _k1(0.0, dim), _k2(0.0, dim), _ytmp(0.0, dim) {}

void RK2Stepper::step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double&, std::valarray<double>&,
                      void* params)
{
  const std::size_t n = _k1.size();
  detail::checkLength("RK2Stepper::step", n, y.size());
  detail::stage(f, y, t, h, _k1, params);
  for (std::size_t i = 0; i < n; ++i)
    _ytmp[i] = y[i] + _k1[i] / 2.0;
  // The start slope only serves to reach the midpoint; y then advances by the midpoint slope
  // alone. For dy/dt = y, y = 1, h = 0.1: _k1 = 0.1, _k2 = 0.1 * 1.05 = 0.105, y = 1.105.
  detail::stage(f, _ytmp, t + h / 2.0, h, _k2, params);
  for (std::size_t i = 0; i < n; ++i)
    y[i] = y[i] + _k2[i];
}

RK3Stepper::RK3Stepper(std::size_t dim) : _k1(0.0, dim), _k2(0.0, dim), _k3(0.0, dim), _ytmp(0.0, dim) {}

void RK3Stepper::step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double&, std::valarray<double>&,
                      void* params)
{
  const std::size_t n = _k1.size();
  detail::checkLength("RK3Stepper::step", n, y.size());
  detail::stage(f, y, t, h, _k1, params);
  for (std::size_t i = 0; i < n; ++i)
    _ytmp[i] = y[i] + _k1[i] / 2.0;
  detail::stage(f, _ytmp, t + h / 2.0, h, _k2, params);
  // The trial end point overshoots with the midpoint slope and takes the start slope back; the
  // factors -1 and 2 add up to one, which matches the time t + h.
  for (std::size_t i = 0; i < n; ++i)
    _ytmp[i] = y[i] - _k1[i] + 2.0 * _k2[i];
  detail::stage(f, _ytmp, t + h, h, _k3, params);
  for (std::size_t i = 0; i < n; ++i)
    y[i] = y[i] + (_k1[i] + 4.0 * _k2[i] + _k3[i]) / 6.0;
}

RK4Stepper::RK4Stepper(std::size_t dim) : _k1(0.0, dim), _k2(0.0, dim), _k3(0.0, dim), _k4(0.0, dim), _ytmp(0.0, dim) {}

void RK4Stepper::step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double&, std::valarray<double>&,
                      void* params)
{
  const std::size_t n = _k1.size();
  detail::checkLength("RK4Stepper::step", n, y.size());
  detail::stage(f, y, t, h, _k1, params);
  for (std::size_t i = 0; i < n; ++i)
    _ytmp[i] = y[i] + _k1[i] / 2.0;
  detail::stage(f, _ytmp, t + h / 2.0, h, _k2, params);
  // The second midpoint state replaces the first in _ytmp, which _k2 no longer needs.
  for (std::size_t i = 0; i < n; ++i)
    _ytmp[i] = y[i] + _k2[i] / 2.0;
  detail::stage(f, _ytmp, t + h / 2.0, h, _k3, params);
  for (std::size_t i = 0; i < n; ++i)
    _ytmp[i] = y[i] + _k3[i];
  detail::stage(f, _ytmp, t + h, h, _k4, params);
  // For dy/dt = y, y = 1, h = 0.1 the stages are 0.1, 0.105, 0.10525 and 0.110525, so y grows by
  // 0.631025 / 6 to about 1.105171.
  for (std::size_t i = 0; i < n; ++i)
    y[i] = y[i] + (_k1[i] + 2.0 * (_k2[i] + _k3[i]) + _k4[i]) / 6.0;
}

}  // namespace ODESolvers
