#ifndef YB_MODEL_CORE_ODESOLVERS_H
#define YB_MODEL_CORE_ODESOLVERS_H

#include <cstddef>
#include <iosfwd>

#include "model/core/ode/adaptivestepper.h"
#include "model/core/ode/embeddedsteppers.h"
#include "model/core/ode/fixedsteppers.h"
#include "model/core/ode/odebase.h"

// The one-step ODE integrators of the model: methods 0 to 8 and the
// error-controlled AdaptiveStepper.
namespace ODESolvers
{
// A new stepper of the method with zeroed work vectors of length dim, owned by
// the caller. Throws std::runtime_error "Unknown ODE solver method: <n>" for a
// number outside 0 to 8.
Stepper* createStepper(ODEMethod method, std::size_t dim);

// The method's name, e.g. "Runge-Kutta 4"; throws as createStepper does.
const char* methodName(ODEMethod method);

// Writes methodName(method).
std::ostream& operator<<(std::ostream& os, ODEMethod method);

}  // namespace ODESolvers

#endif
