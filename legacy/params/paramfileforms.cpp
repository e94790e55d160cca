// The legacy edition's parameter files may also be JSON or INFO.
#include "model/params/paramfileforms.h"

#include "legacy/params/infohandler.h"
#include "legacy/params/jsonhandler.h"
#include "model/params/xmlhandler.h"

const std::vector<std::string>& paramFileEndings()
{
  static const std::vector<std::string> endings = {"xml", "json", "info"};
  return endings;
}

std::unique_ptr<ParamFileHandler> paramFileHandlerFor(const std::string& ending)
{
  if (ending == "xml")
    return std::make_unique<XMLHandler>("YB");
  if (ending == "json")
    return std::make_unique<JSONHandler>("YB");
  if (ending == "info")
    return std::make_unique<INFOHandler>("YB");
  return nullptr;
}
