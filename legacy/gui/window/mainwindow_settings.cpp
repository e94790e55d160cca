#include "gui/common/settingskeys.h"
#include "gui/window/mainwindow.h"

// The legacy edition keeps no colour-map group.
std::vector<SettingKey> MainWindow::colorMapSettingKeys(const Ui_MainWindowClass&)
{
  return {};
}
