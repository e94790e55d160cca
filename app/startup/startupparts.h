#ifndef YB_APP_STARTUP_STARTUPPARTS_H
#define YB_APP_STARTUP_STARTUPPARTS_H

// The argument block's parts that differ between the editions, each defined
// by both (simulator/app/startup/, legacy/app/startup/). A part whose options
// or files an edition lacks does nothing.

#include <boost/program_options/options_description.hpp>

#include <iosfwd>
#include <memory>
#include <string>

class ParamFileHandler;
class Params;
struct StartupSettings;

namespace startupdetail
{
// After "il10r-dynamics": "tgfbr-dynamics".
void addTgfbrDynamicsOption(boost::program_options::options_description& group, StartupSettings& s);
// After "il10-depletion": "tgfb-depletion".
void addTgfbDepletionOption(boost::program_options::options_description& group, StartupSettings& s);
// The handler of a parameter file ending other than "xml" ("json" and
// "info" in the legacy edition), or nothing.
std::unique_ptr<ParamFileHandler> otherHandlerFor(const std::string& ending);
// After a parameter file is read and checked: the legacy edition's warnings
// about its growth factors.
void warnOfParameters(const Params& params, std::ostream& os);
}  // namespace startupdetail

#endif
