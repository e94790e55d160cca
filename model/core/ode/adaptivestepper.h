#ifndef YB_MODEL_CORE_ODE_ADAPTIVESTEPPER_H
#define YB_MODEL_CORE_ODE_ADAPTIVESTEPPER_H

#include <memory>

#include "model/core/ode/odebase.h"

namespace ODESolvers
{
// Error-controlled integration over an interval in adaptive sub-steps, driven
// by the error estimate of an inner stepper (one of the embedded methods;
// with the others yerr keeps whatever the caller put into it).
class AdaptiveStepper : public Stepper
{
public:
  struct Settings
  {
    double tiny = 1e-30;      // added to a component before taking its magnitude
    double maxSteps = 10000;  // accepted sub-steps per call at most
    double power = -0.2;      // exponent of the step-size law
    double safety = 0.95;
    double absTol = 1e-6;
    double relTol = 1e-5;
    double maxFactor = 10;   // largest growth of a step
    double minFactor = 0.2;  // smallest shrink factor of a step
  };

  // Rejected attempts in a row after which a sub-step is given up: an error
  // estimate that is not a number would otherwise be rejected for ever.
  static constexpr int MAX_REJECTIONS = 1000;

  // inner is referred to, not owned; dim is the length of the system. The
  // first form uses the default settings above.
  AdaptiveStepper(Stepper* inner, std::size_t dim);
  AdaptiveStepper(Stepper* inner, std::size_t dim, const Settings& settings);
  ~AdaptiveStepper() override;

  // Integrates y from t to t + H, starting with the trial sub-step hio, and
  // leaves in hio the suggestion for the next call (at most 2/3 of H).
  // Throws std::runtime_error when the lengths of y, yerr, f.dim() and this
  // stepper differ, or when a sub-step is rejected MAX_REJECTIONS times.
  void step(std::valarray<double>& y, DerivativeFunc& f, double t, double H, double& hio, std::valarray<double>& yerr,
            void* params) override;
  int order() const override { return _inner->order(); }
  // The copy gets its own clone of the inner stepper and releases it itself.
  Stepper* clone() const override;

  const Settings& getSettings() const { return _settings; }
  Stepper* getInner() const { return _inner; }

private:
  AdaptiveStepper(const AdaptiveStepper& other);
  AdaptiveStepper& operator=(const AdaptiveStepper&) = delete;

  Stepper* _inner;
  std::unique_ptr<Stepper> _ownedInner;  // set only in clones
  std::valarray<double> _ytmp;
  Settings _settings;
};

}  // namespace ODESolvers

#endif
