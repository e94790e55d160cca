#ifndef YB_MODEL_CORE_ODE_ODEBASE_H
#define YB_MODEL_CORE_ODE_ODEBASE_H

#include <cstddef>
#include <valarray>

namespace ODESolvers
{
// The method numbers are what the command line and the factory use. The
// underlying type is int so that out-of-range numbers (9 for "none chosen
// yet", or a bad option value) can be held and reported.
enum ODEMethod : int
{
  FORWARD_EULER = 0,
  EULER_PC = 1,
  RK2 = 2,
  RK3 = 3,
  RK4 = 4,
  HEUN_EULER = 5,
  RKCK = 6,
  RKF = 7,
  BS = 8
};

// Right-hand side of an ODE system dy/dt = f(y, t).
class DerivativeFunc
{
public:
  virtual void operator()(const std::valarray<double>& y, double t, std::valarray<double>& dydt, void* params) const
  {
    (void)y;
    (void)t;
    (void)dydt;
    (void)params;
  }
  // Number of state variables; the adaptive stepper relies on it.
  virtual std::size_t dim() const { return 0; }
  virtual ~DerivativeFunc() {}
};

// One step of an integration method. A stepper keeps its work vectors
// between steps (sized once, at creation), so it serves one system length
// and one caller at a time.
class Stepper
{
public:
  // Advances y in place from t by h. hio is a step-size suggestion that only
  // the adaptive stepper reads and writes; yerr receives the error estimate
  // of the embedded methods (the others leave it alone); params is handed to
  // every call of f.
  virtual void step(std::valarray<double>& y, DerivativeFunc& f, double t, double h, double& hio,
                    std::valarray<double>& yerr, void* params) = 0;
  virtual int order() const = 0;
  virtual Stepper* clone() const = 0;
  virtual ~Stepper() {}
};

namespace detail
{
// k = h * f(state, t): every stage is kept scaled by the step.
inline void stage(DerivativeFunc& f, const std::valarray<double>& state, double t, double h, std::valarray<double>& k,
                  void* params)
{
  f(state, t, k, params);
  k *= h;
}

// Vectors of another length would make the valarray arithmetic undefined.
void checkLength(const char* op, std::size_t expected, std::size_t actual);
}  // namespace detail

}  // namespace ODESolvers

#endif
