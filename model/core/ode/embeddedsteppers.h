#ifndef YB_MODEL_CORE_ODE_EMBEDDEDSTEPPERS_H
#define YB_MODEL_CORE_ODE_EMBEDDEDSTEPPERS_H

#include "model/core/ode/odebase.h"

// Embedded Runge-Kutta pairs (methods 5 to 8): each step also writes an
// error estimate over the whole of yerr, for the adaptive stepper. hio is
// left untouched.
namespace ODESolvers
{
// Heun 2(1): advances with Heun's rule; yerr = Heun minus Euler.
class HEStepper : public Stepper
{
public:
  explicit HEStepper(std::size_t dim);
  void step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double& hio, std::valarray<double>& yerr,
            void* params) override;
  int order() const override { return 2; }
  Stepper* clone() const override { return new HEStepper(*this); }

private:
  std::valarray<double> _k1;
  std::valarray<double> _k2;
  std::valarray<double> _ytmp;
};

// Cash-Karp 4(5): advances with the fifth-order weights; yerr = fifth minus
// fourth order.
class RKCKStepper : public Stepper
{
public:
  explicit RKCKStepper(std::size_t dim);
  void step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double& hio, std::valarray<double>& yerr,
            void* params) override;
  int order() const override { return 4; }
  Stepper* clone() const override { return new RKCKStepper(*this); }

private:
  std::valarray<double> _k1, _k2, _k3, _k4, _k5, _k6;
  std::valarray<double> _ytmp;
};

// Fehlberg 4(5): advances with the fourth-order weights; yerr = fourth minus
// fifth order.
class RKFStepper : public Stepper
{
public:
  explicit RKFStepper(std::size_t dim);
  void step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double& hio, std::valarray<double>& yerr,
            void* params) override;
  int order() const override { return 4; }
  Stepper* clone() const override { return new RKFStepper(*this); }

private:
  std::valarray<double> _k1, _k2, _k3, _k4, _k5, _k6;
  std::valarray<double> _ytmp;
};

// Bogacki-Shampine 3(2): advances with the third-order solution; yerr =
// third minus second order. The last stage is computed afresh each step.
class BSStepper : public Stepper
{
public:
  explicit BSStepper(std::size_t dim);
  void step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double& hio, std::valarray<double>& yerr,
            void* params) override;
  int order() const override { return 3; }
  Stepper* clone() const override { return new BSStepper(*this); }

private:
  std::valarray<double> _k1, _k2, _k3, _k4;
  std::valarray<double> _ytmp;
};

}  // namespace ODESolvers

#endif
