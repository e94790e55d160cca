#include "app/run/maininterface.h"

// The legacy edition's agents are translucent: they go over the smoke or the
// height plot, which drawn after them would fail the depth test where they
// lie and leave them over the black background.
bool MainInterface::agentsOverSurfaces()
{
  return true;
}
