// The agent panel's group "AgentSettings" of the GUI settings file.
#include "gui/agentswidget.h"
#include "gui/common/settingsfile.h"
#include "gui/common/settingskeys.h"
#include "vis/agentsvisualization.h"

#include <QSettings>

#include <algorithm>
#include <cstring>

namespace
{
// An unknown name gives end(), and the callers use the result at once, so each name they pass must
// stay in the table. The names are compared as text, since equal C strings need not share an
// address.
std::vector<SettingKey>::iterator keyNamed(std::vector<SettingKey>& keys, const char* name)
{
  return std::find_if(keys.begin(), keys.end(), [name](const SettingKey& k) { return std::strcmp(k.name, name) == 0; });
}

// Pairs each settings key with the control that holds its value and the kind that tells how to
// store it. Saving and loading both walk this table, so a row added here is written and read back
// alike, while a renamed key no longer matches what an existing file holds.
std::vector<SettingKey> controlKeys(const Ui_AgentsWidgetClass& u)
{
  std::vector<SettingKey> keys = {
      {"AMDO_NORMAL", u.radioButtonNormal, SettingKind::Check},
      {"AMDO_INT_EXT_DELIVERY", u.radioButtonIntExtDelivery, SettingKind::Check},
      {"AMDO_INT_EXT_MTB", u.radioButtonIntExtMtb, SettingKind::Check},
      {"MrENBL", u.checkBoxDrawAgentMr, SettingKind::Check},
      {"MrSTAT1", u.checkBoxMrStat1, SettingKind::Check},
      {"MrNFkB", u.checkBoxMrNFkB, SettingKind::Check},
      {"MrDEACT", u.checkBoxMrDeact, SettingKind::Check},
      {"MrOTHER", u.checkBoxMrOther, SettingKind::Check},
      {"MaENBL", u.checkBoxDrawAgentMa, SettingKind::Check},
      {"MaSTAT1", u.checkBoxMaStat1, SettingKind::Check},
      {"MaNFkB", u.checkBoxMaNFkB, SettingKind::Check},
      {"MaDEACT", u.checkBoxMaDeact, SettingKind::Check},
      {"MaOTHER", u.checkBoxMaOther, SettingKind::Check},
      {"MiENBL", u.checkBoxDrawAgentMi, SettingKind::Check},
      {"MiSTAT1", u.checkBoxMiStat1, SettingKind::Check},
      {"MiNFkB", u.checkBoxMiNFkB, SettingKind::Check},
      {"MiDEACT", u.checkBoxMiDeact, SettingKind::Check},
      {"MiOTHER", u.checkBoxMiOther, SettingKind::Check},
      {"MciENBL", u.checkBoxDrawAgentMci, SettingKind::Check},
      {"MciSTAT1", u.checkBoxMciStat1, SettingKind::Check},
      {"MciNFkB", u.checkBoxMciNFkB, SettingKind::Check},
      {"MciDEACT", u.checkBoxMciDeact, SettingKind::Check},
      {"MciOTHER", u.checkBoxMciOther, SettingKind::Check},
      {"TgamENBL", u.checkBoxDrawAgentTgam, SettingKind::Check},
      {"TcytENBL", u.checkBoxDrawAgentTcyt, SettingKind::Check},
      {"TregENBL", u.checkBoxDrawAgentTreg, SettingKind::Check},
      {"extmtb", u.checkBoxDrawAgentExtMtb, SettingKind::Check},
      {"delivery", u.checkBoxDrawAgentDelivery, SettingKind::Check},
      {"SquareAgents", u.checkboxSquareAgents, SettingKind::Check},
      {"M1M2VisMethod", u.comboBoxM1M2, SettingKind::Combo},
      {"M1M2Thres", u.doubleSpinBoxM1M2Threshold, SettingKind::DoubleSpin},
      {"DrawM0Vis", u.checkBoxDrawM0, SettingKind::Check},
      {"DrawM0State", u.checkBoxM0, SettingKind::Check},
      {"DrawM1State", u.checkBoxM1, SettingKind::Check},
      {"DrawM2State", u.checkBoxM2, SettingKind::Check},
      {"DrawM1M2State", u.checkBoxM1M2, SettingKind::Check},
      {"caseation", u.checkBoxDrawAgentCaseation, SettingKind::Check},
      {"AgentsCasThreshold", u.horizontalSliderAgentsCasThreshold, SettingKind::Slider},
      {"grid", u.checkBoxAgentDrawGrid, SettingKind::Check},
      {"gridHeight", u.doubleSpinBoxAgentsGridHeight, SettingKind::DoubleSpin},
      {"alpha", u.horizontalSliderAgentsGridAlpha, SettingKind::Slider},
      {"sources", u.checkBoxDrawAgentSources, SettingKind::Check},
      {"MacSrcs", u.checkBoxDrawAgentSourcesMac, SettingKind::Check},
      {"TgamSrcs", u.checkBoxDrawAgentSourcesTgam, SettingKind::Check},
      {"TcytSrcs", u.checkBoxDrawAgentSourcesTcyt, SettingKind::Check},
      {"TregSrcs", u.checkBoxDrawAgentSourcesTreg, SettingKind::Check},
  };
  const std::vector<SettingKey> own = AgentsWidget::ownControlKeys(u);
  // insert() places rows before the given position, hence the step past SquareAgents: with own
  // keys A and B the order becomes SquareAgents, A, B, M1M2VisMethod.
  keys.insert(std::next(keyNamed(keys, "SquareAgents")), own.begin(), own.end());
  return keys;
}

// The keys in the order they are read: as written, but the grid switch
// before the caseation threshold.
std::vector<SettingKey> readOrder(std::vector<SettingKey> keys)
{
  // The two rows are neighbours, so the swap turns caseation, AgentsCasThreshold, grid, gridHeight
  // into caseation, grid, AgentsCasThreshold, gridHeight and moves no other key. The table came by
  // value, so the order used for saving is untouched.
  std::iter_swap(keyNamed(keys, "AgentsCasThreshold"), keyNamed(keys, "grid"));
  return keys;
}
}  // namespace

bool AgentsWidget::saveSettings(bool report) const
{
  const QString path = settingsFilePath();
  QSettings settings(path, QSettings::IniFormat);
  settings.beginGroup("AgentSettings");
  for (const SettingKey& key : controlKeys(_ui))
    storeSetting(settings, key);
  // Must come before endGroup(), so that the form's own keys land in the same group.
  saveOwnSettings(settings);
  settings.endGroup();
  // QSettings may hold writes in memory; sync() forces them to the file, so the status read next
  // covers a failed write.
  settings.sync();
  const bool saved = settings.status() == QSettings::NoError;
  if (!saved && report)
    reportSettingsNotSaved();
  return saved;
}

void AgentsWidget::loadSettings()
{
  // Silences the signals the panel itself emits, not those of its controls: slots connected to a
  // control still run as its value is restored, but no updateGL() or agentFilterChanged() leaves
  // the panel midway.
  blockSignals(true);
  {
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.beginGroup("AgentSettings");
    for (const SettingKey& key : readOrder(controlKeys(_ui)))
      restoreSetting(settings, key);
    loadOwnSettings(settings);
    settings.endGroup();
  }
  blockSignals(false);
  // Runs once the controls are restored and the block is lifted, so a signal the panel emits from
  // here on is delivered.
  updateM1M2Settings();
}
