// The simulator's parameter files are XML only.
#include "model/params/paramfileforms.h"

#include "model/params/xmlhandler.h"

const std::vector<std::string>& paramFileEndings()
{
  static const std::vector<std::string> endings = {"xml"};
  return endings;
}

std::unique_ptr<ParamFileHandler> paramFileHandlerFor(const std::string& ending)
{
  if (ending == "xml")
    return std::make_unique<XMLHandler>("YB");
  return nullptr;
}
