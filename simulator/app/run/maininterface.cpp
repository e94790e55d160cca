#include "app/run/maininterface.h"

// The simulator draws its opaque agents before the smoke or the height plot.
bool MainInterface::agentsOverSurfaces()
{
  return false;
}
