#include "model/engine/ybsimulation.h"

// The legacy edition warns of the ADE solver only above 60 s, with the
// simulator's text.
double YbSimulation::adeWarningTimestep()
{
  return 60.0;
}
