// The main window's part of the GUI settings file: the run's delay and
// stopping criteria, the layer switches, the granuloma border, the smoke
// dataset and the mapping method. The agent panel keeps its own group
// between "Visualization" and "Scalars".
#include "gui/agentswidget.h"
#include "gui/window/mainwindow.h"
#include "gui/common/settingsfile.h"
#include "gui/common/settingskeys.h"

#include <QSettings>

#include <utility>
#include <vector>

namespace
{
struct SettingsGroup
{
  const char* name;
  std::vector<SettingKey> keys;
};

// Groups and keys in the order they are written and read. "drawHeightPlot"
// comes before "drawIsolines" and "drawSmoke": a stored height plot turns
// those off first, and a stored true turns them on again, disabled.
std::vector<SettingsGroup> windowGroupsBeforeAgents(const Ui_MainWindowClass& u)
{
  return {{"Simulation",
           {{"delay", u.spinBoxDelay, SettingKind::Spin},
            {"stopClearance", u.checkBoxStopClearance, SettingKind::Check},
            {"stopTime", u.checkBoxStopDays, SettingKind::Check},
            {"stopTimeStep", u.spinBoxStopTime, SettingKind::Spin}}},
          {"Visualization",
           {{"blend", u.checkBoxBlend, SettingKind::Check},
            {"drawAgents", u.checkBoxDrawAgents, SettingKind::Check},
            {"drawGlyphs", u.checkBoxDrawGlyphs, SettingKind::Check},
            {"drawHeightPlot", u.checkBoxDrawHeightPlot, SettingKind::Check},
            {"drawIsolines", u.checkBoxDrawIsolines, SettingKind::Check},
            {"drawOutcomes", u.checkBoxDrawOutcomes, SettingKind::Check},
            {"drawSmoke", u.checkBoxDrawSmoke, SettingKind::Check},
            {"drawTime", u.checkBoxDrawTime, SettingKind::Check},
            {"drawLengthScale", u.checkBoxDrawLengthScale, SettingKind::Check}}},
          {"Visualization/Granuloma",
           {{"drawGranulomaBorder", u.checkBoxDrawGranulomaBorder, SettingKind::Check},
            {"granulomaDataset", u.comboBoxGranulomaDataset, SettingKind::ComboPosition},
            {"threshold", u.horizontalSliderGranulomaBorderThreshold, SettingKind::SliderNumber}}}};
}

// The colour-map group where the edition has keys for it.
std::vector<SettingsGroup> windowGroupsAfterAgents(const Ui_MainWindowClass& u)
{
  std::vector<SettingsGroup> groups = {
      {"Scalars", {{"smokeDataset", u.comboBoxSmokeDataset, SettingKind::ComboPosition}}}};
  std::vector<SettingKey> colorMap = MainWindow::colorMapSettingKeys(u);
  if (!colorMap.empty())
    groups.push_back({"ColorMap", std::move(colorMap)});
  return groups;
}

void store(QSettings& settings, const std::vector<SettingsGroup>& groups)
{
  for (const SettingsGroup& group : groups)
  {
    settings.beginGroup(group.name);
    for (const SettingKey& key : group.keys)
      storeSetting(settings, key);
    settings.endGroup();
  }
}

void restore(QSettings& settings, const std::vector<SettingsGroup>& groups)
{
  for (const SettingsGroup& group : groups)
  {
    settings.beginGroup(group.name);
    for (const SettingKey& key : group.keys)
      restoreSetting(settings, key);
    settings.endGroup();
  }
}
}  // namespace

void MainWindow::saveSettings() const
{
  if (!settingsFileUsable("the settings are not saved"))
    return;
  const QString path = settingsFilePath();
  bool saved = true;
  {
    QSettings settings(path, QSettings::IniFormat);
    store(settings, windowGroupsBeforeAgents(_ui));
    settings.sync();
    saved = settings.status() == QSettings::NoError;
  }
  // The panel writes its group through a settings object of its own, after
  // the window's first groups are on disk; the last groups follow it.
  if (AgentsWidget* agents = _pAgentsWidget)
    saved = agents->saveSettings(false) && saved;
  {
    QSettings settings(path, QSettings::IniFormat);
    store(settings, windowGroupsAfterAgents(_ui));
    settings.sync();
    saved = settings.status() == QSettings::NoError && saved;
  }
  // A lost file would silently bring the defaults back next time.
  if (!saved)
    reportSettingsNotSaved();
}

void MainWindow::loadSettings()
{
  if (!settingsFileUsable("the defaults are used"))
    return;
  const QString path = settingsFilePath();
  {
    QSettings settings(path, QSettings::IniFormat);
    restore(settings, windowGroupsBeforeAgents(_ui));
  }
  if (AgentsWidget* agents = _pAgentsWidget)
    agents->loadSettings();
  QSettings settings(path, QSettings::IniFormat);
  restore(settings, windowGroupsAfterAgents(_ui));
}
