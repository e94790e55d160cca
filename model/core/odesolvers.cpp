/*
 * Turns a method number into a stepper object or a printable name, and holds the length check that
 * the steppers call. Both switches list the same nine methods and end in the same exception for
 * other numbers, so a new method needs a case in each.
 */
#include "model/core/odesolvers.h"

#include <ostream>
#include <stdexcept>
#include <string>

namespace ODESolvers
{
namespace
{
// Being noreturn, it lets the functions below end in a call to it without a return value.
[[noreturn]] void unknownMethod(ODEMethod method)
{
  throw std::runtime_error("Unknown ODE solver method: " + std::to_string(static_cast<int>(method)));
}
}  // namespace

void detail::checkLength(const char* op, std::size_t expected, std::size_t actual)
{
  if (expected != actual)
    throw std::runtime_error(std::string(op) + ": vector of length " + std::to_string(actual) +
                             " given to a system of length " + std::to_string(expected));
}

Stepper* createStepper(ODEMethod method, std::size_t dim)
{
  switch (method)
  {
    case FORWARD_EULER: return new ForwardEulerStepper(dim);
    case EULER_PC: return new EulerPCStepper(dim);
    case RK2: return new RK2Stepper(dim);
    case RK3: return new RK3Stepper(dim);
    case RK4: return new RK4Stepper(dim);
    case HEUN_EULER: return new HEStepper(dim);
    case RKCK: return new RKCKStepper(dim);
    case RKF: return new RKFStepper(dim);
    case BS: return new BSStepper(dim);
  }
  // Reached only by numbers without an enumerator. Leaving out a default case lets compilers warn
  // about an enumerator that has none.
  unknownMethod(method);
}

const char* methodName(ODEMethod method)
{
  switch (method)
  {
    case FORWARD_EULER: return "Forward Euler";
    case EULER_PC: return "Euler Predictor-Corrector";
    case RK2: return "Runge-Kutta 2";
    case RK3: return "Runge-Kutta 3";
    case RK4: return "Runge-Kutta 4";
    case HEUN_EULER: return "Heun-Euler";
    case RKCK: return "Runge-Kutta Cash-Karp";
    case RKF: return "Runge-Kutta Fehlberg";
    case BS: return "Bogacki-Shampine";
  }
  unknownMethod(method);
}

// Without this overload the unscoped enum would print as its number. A bad number throws before
// anything is written.
std::ostream& operator<<(std::ostream& os, ODEMethod method)
{
  return os << methodName(method);
}

}  // namespace ODESolvers
