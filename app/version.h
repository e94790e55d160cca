#ifndef YB_APP_VERSION_H
#define YB_APP_VERSION_H

// The program's own revision and the class version of its saved states.
constexpr const char* YB_REVISION = "r4386";
constexpr unsigned int YB_STATE_VERSION = 4386;

// Writes the five-line version block (program, saved-state format and the
// Boost, Qt and Qwt libraries in use) to standard output.
void printVersion();

#endif
