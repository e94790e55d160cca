#include "app/startup/startupparts.h"

// No TGF-beta options.

namespace startupdetail
{
void addTgfbrDynamicsOption(boost::program_options::options_description&, StartupSettings&) {}

void addTgfbDepletionOption(boost::program_options::options_description&, StartupSettings&) {}
}  // namespace startupdetail
