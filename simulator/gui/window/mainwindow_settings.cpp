#include "gui/common/settingskeys.h"
#include "gui/window/mainwindow.h"

std::vector<SettingKey> MainWindow::colorMapSettingKeys(const Ui_MainWindowClass& ui)
{
  return {{"mappingMethod", ui.comboBoxMappingMethod, SettingKind::ComboPosition}};
}
