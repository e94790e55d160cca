/*
 * Fixes the time step for the ADE warning at 30.0.
 */
#include "model/engine/ybsimulation.h"

double YbSimulation::adeWarningTimestep()
{
  return 30.0;
}
