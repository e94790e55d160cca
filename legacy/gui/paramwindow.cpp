// The legacy edition's parameter files may also be JSON or INFO.
#include "gui/paramwindow.h"

#include "legacy/params/infohandler.h"
#include "legacy/params/jsonhandler.h"

#include <QString>

std::unique_ptr<ParamFileHandler> ParamWindow::ownFormHandler(const QString& filter)
{
  if (filter.startsWith(QLatin1String("JSON")))
    return std::make_unique<JSONHandler>("YB");
  if (filter.startsWith(QLatin1String("INFO")))
    return std::make_unique<INFOHandler>("YB");
  return nullptr;
}
