// The simulator's parameter files are XML only.
#include "gui/paramwindow.h"

#include "model/params/paramfilehandler.h"

#include <QString>

std::unique_ptr<ParamFileHandler> ParamWindow::ownFormHandler(const QString&)
{
  return nullptr;
}
