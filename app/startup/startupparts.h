#ifndef YB_APP_STARTUP_STARTUPPARTS_H
#define YB_APP_STARTUP_STARTUPPARTS_H

// The argument block's parts that differ between the editions, each defined
// by both (simulator/app/startup/, legacy/app/startup/). A part whose options
// an edition lacks does nothing.

#include <boost/program_options/options_description.hpp>

struct StartupSettings;

namespace startupdetail
{
// After "il10r-dynamics": "tgfbr-dynamics".
void addTgfbrDynamicsOption(boost::program_options::options_description& group, StartupSettings& s);
// After "il10-depletion": "tgfb-depletion".
void addTgfbDepletionOption(boost::program_options::options_description& group, StartupSettings& s);
}  // namespace startupdetail

#endif
