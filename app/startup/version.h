#ifndef YB_APP_STARTUP_VERSION_H
#define YB_APP_STARTUP_VERSION_H

#include "model/core/edition.h"
#include "model/state/ybsimulationversion.h"

// The program's own revision and the class version of its saved states.
constexpr const char* YB_REVISION = yb_archive::THIS_EDITION.revision;
constexpr unsigned int YB_STATE_VERSION = yb_archive::YB_STATE_VERSION;

// Writes the version block (program, saved-state format and the Boost, Qt
// and, but in the legacy edition, Qwt libraries in use) to standard output.
void printVersion();

#endif
