#ifndef YB_APP_STARTUP_STARTUPPARTS_H
#define YB_APP_STARTUP_STARTUPPARTS_H

// Start-up's parts that differ between the editions, each defined by both
// (simulator/app/startup/, legacy/app/startup/). A part whose options an
// edition lacks does nothing.

#include <boost/program_options/options_description.hpp>

struct StartupSettings;

namespace startupdetail
{
// The help text of --diffusion: the methods the edition has.
const char* diffusionHelpText();
// After "il10r-dynamics": "tgfbr-dynamics".
void addTgfbrDynamicsOption(boost::program_options::options_description& group, StartupSettings& s);
// After "il10-depletion": "tgfb-depletion".
void addTgfbDepletionOption(boost::program_options::options_description& group, StartupSettings& s);

// What follows "Parameter file '<name>'" when no reader takes the name's
// ending: a name typed on the command line, and one chosen in the dialog.
const char* typedEndingRefusal();
const char* chosenEndingRefusal();
// The parameter file dialog's filter: the endings the edition reads.
const char* paramFileDialogFilter();

// Whether --diffusion names one of the edition's methods.
bool diffusionMethodKnown(const StartupSettings& s);

// The version block's last lines, after the Qt version: the Qwt version, or
// nothing.
void printQwtVersion();
}  // namespace startupdetail

#endif
