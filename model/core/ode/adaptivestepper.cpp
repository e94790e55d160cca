/*
 * Carries y from t towards t + H in steps sized by the error estimate of a wrapped inner stepper.
 * Each trial runs on the scratch copy s: with an error norm of at most 1, s becomes the new y and
 * tau moves on, otherwise s is reset from y and h is rescaled. hio brings in the first step size
 * and takes out a suggestion for the next call.
 */
#include "model/core/ode/adaptivestepper.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace ODESolvers
{
AdaptiveStepper::AdaptiveStepper(Stepper* inner, std::size_t dim) : AdaptiveStepper(inner, dim, Settings()) {}

AdaptiveStepper::AdaptiveStepper(Stepper* inner, std::size_t dim, const Settings& settings)
  : _inner(inner),
    _ownedInner(),
    _ytmp(0.0, dim),
    _settings(settings)
{
  if (!_inner)
    throw std::runtime_error("AdaptiveStepper: no inner stepper");
}

// The copy owns a clone of the inner stepper; the other constructors leave _ownedInner empty and
// use the caller's stepper, which must outlive this object.
AdaptiveStepper::AdaptiveStepper(const AdaptiveStepper& other)
  : Stepper(other),
    _inner(other._inner->clone()),
    _ownedInner(_inner),
    _ytmp(other._ytmp),
    _settings(other._settings)
{
}

AdaptiveStepper::~AdaptiveStepper() {}

Stepper* AdaptiveStepper::clone() const
{
  return new AdaptiveStepper(*this);
}

void AdaptiveStepper::step(std::valarray<double>& y, DerivativeFunc& f, double t, double H, double& hio,
                           std::valarray<double>& yerr, void* params)
{
  const Settings& c = _settings;
  std::valarray<double>& s = _ytmp;
  const std::size_t n = f.dim();
  detail::checkLength("AdaptiveStepper::step", s.size(), y.size());
  detail::checkLength("AdaptiveStepper::step", s.size(), yerr.size());
  detail::checkLength("AdaptiveStepper::step", s.size(), n);

  s = y;
  const double tEnd = t + H;
  double h = hio;
  const double hcap = 2.0 / 3.0 * H;
  double tau = t;
  double count = 0;
  if (!(c.maxSteps > 0))
    return;

  for (;;)
  {
    // A trial step that leaves [t, tEnd] (negative, or past the end) is cut
    // to the remaining interval.
    if ((tau + h - tEnd) * (tau + h - t) > 0)
      h = tEnd - tau;
    bool rejected = false;
    int rejections = 0;
    double factor;
    for (;;)
    {
      _inner->step(s, f, tau, h, hio, yerr, params);

      double sum = 0.0;
      for (std::size_t i = 0; i < n; ++i)
      {
        // The larger of the old and new magnitudes sets the scale: values 2 and 3 with relTol 0.01
        // and negligible tiny and absTol give 0.03.
        const double scale = std::max(std::fabs(s[i] + c.tiny), std::fabs(y[i] + c.tiny)) * c.relTol + c.absTol;
        const double r = yerr[i] / scale;
        sum += r * r;
      }
      const double err = std::sqrt((1.0 / static_cast<double>(n)) * sum);

      if (err <= 1.0)
      {
        factor = std::min(c.maxFactor, std::max(c.minFactor, c.safety * std::pow(err, c.power)));
        // Right after a rejection the step may shrink or stay, but not grow.
        if (rejected)
          factor = std::min(1.0, factor);
        break;
      }

      // err > 1, or not a number
      if (++rejections >= MAX_REJECTIONS)
      {
        std::ostringstream msg;
        msg << "AdaptiveStepper::step: step rejected " << rejections << " times in a row at t = " << tau
            << " (error norm " << err << ")";
        throw std::runtime_error(msg.str());
      }
      // When err is NaN, std::max keeps its first argument, so h is multiplied by minFactor.
      h = h * std::max(c.minFactor, c.safety * std::pow(err, c.power));
      s = y;
      rejected = true;
    }

    const double hnext = factor * h;
    tau = tau + h;
    y = s;
    // Only the suggestion is capped, at 4 for H = 6; the loop goes on with hnext itself.
    hio = std::min(hcap, hnext);

    if ((tau - tEnd) * (tEnd - t) >= 0)
      return;
    count = count + 1;
    if (count >= c.maxSteps)
      return;
    h = hnext;
  }
}

}  // namespace ODESolvers
