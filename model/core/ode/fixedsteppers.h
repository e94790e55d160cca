#ifndef YB_MODEL_CORE_ODE_FIXEDSTEPPERS_H
#define YB_MODEL_CORE_ODE_FIXEDSTEPPERS_H

#include "model/core/ode/odebase.h"

// The explicit one-step methods without an error estimate (methods 0 to 4).
// Each leaves hio and yerr untouched.
namespace ODESolvers
{
// y <- y + h f(y, t)
class ForwardEulerStepper : public Stepper
{
public:
  explicit ForwardEulerStepper(std::size_t dim);
  void step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double& hio, std::valarray<double>& yerr,
            void* params) override;
  int order() const override { return 1; }
  Stepper* clone() const override { return new ForwardEulerStepper(*this); }

private:
  std::valarray<double> _k1;
};

// Euler predictor with a trapezoidal corrector whose second derivative is
// taken at t, the start of the step (unlike Heun-Euler).
class EulerPCStepper : public Stepper
{
public:
  explicit EulerPCStepper(std::size_t dim);
  void step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double& hio, std::valarray<double>& yerr,
            void* params) override;
  int order() const override { return 2; }
  Stepper* clone() const override { return new EulerPCStepper(*this); }

private:
  std::valarray<double> _k1;
  std::valarray<double> _k2;
  std::valarray<double> _ytmp;
};

// Midpoint rule.
class RK2Stepper : public Stepper
{
public:
  explicit RK2Stepper(std::size_t dim);
  void step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double& hio, std::valarray<double>& yerr,
            void* params) override;
  int order() const override { return 2; }
  Stepper* clone() const override { return new RK2Stepper(*this); }

private:
  std::valarray<double> _k1;
  std::valarray<double> _k2;
  std::valarray<double> _ytmp;
};

// Kutta's third-order rule.
class RK3Stepper : public Stepper
{
public:
  explicit RK3Stepper(std::size_t dim);
  void step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double& hio, std::valarray<double>& yerr,
            void* params) override;
  int order() const override { return 3; }
  Stepper* clone() const override { return new RK3Stepper(*this); }

private:
  std::valarray<double> _k1;
  std::valarray<double> _k2;
  std::valarray<double> _k3;
  std::valarray<double> _ytmp;
};

// The classical fourth-order Runge-Kutta rule.
class RK4Stepper : public Stepper
{
public:
  explicit RK4Stepper(std::size_t dim);
  void step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double& hio, std::valarray<double>& yerr,
            void* params) override;
  int order() const override { return 4; }
  Stepper* clone() const override { return new RK4Stepper(*this); }

private:
  std::valarray<double> _k1;
  std::valarray<double> _k2;
  std::valarray<double> _k3;
  std::valarray<double> _k4;
  std::valarray<double> _ytmp;
};

}  // namespace ODESolvers

#endif
