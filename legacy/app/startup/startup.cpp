#include "app/startup/startupparts.h"
#include "legacy/params/growthratewarning.h"
#include "legacy/params/infohandler.h"
#include "legacy/params/jsonhandler.h"

// No TGF-beta options; parameter files may also be JSON or INFO.

namespace startupdetail
{
void addTgfbrDynamicsOption(boost::program_options::options_description&, StartupSettings&) {}

void addTgfbDepletionOption(boost::program_options::options_description&, StartupSettings&) {}

std::unique_ptr<ParamFileHandler> otherHandlerFor(const std::string& ending)
{
  if (ending == "json")
    return std::make_unique<JSONHandler>("YB");
  if (ending == "info")
    return std::make_unique<INFOHandler>("YB");
  return nullptr;
}

void warnOfParameters(const Params& params, std::ostream& os)
{
  warnOfGrowthFactors(params, os);
}
}  // namespace startupdetail
