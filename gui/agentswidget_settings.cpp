// The agent panel's group "AgentSettings" of the GUI settings file.
#include "gui/agentswidget.h"
#include "gui/settingsfile.h"
#include "vis/agentsvisualization.h"

#include <QLocale>
#include <QSettings>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace
{
enum class Kind
{
  Check,  // a radio button or check box: bool
  Combo,  // current index: int
  Slider,
  Spin  // value: double
};

struct Key
{
  const char* name;
  QWidget* control;
  Kind kind;
};

void store(QSettings& settings, const Key& key)
{
  switch (key.kind)
  {
    case Kind::Check: settings.setValue(key.name, static_cast<QAbstractButton*>(key.control)->isChecked()); break;
    case Kind::Combo: settings.setValue(key.name, static_cast<QComboBox*>(key.control)->currentIndex()); break;
    case Kind::Slider: settings.setValue(key.name, static_cast<QSlider*>(key.control)->value()); break;
    case Kind::Spin: settings.setValue(key.name, static_cast<QDoubleSpinBox*>(key.control)->value()); break;
  }
}

// Each key defaults to what the control shows, so a missing key changes
// nothing; sliders and spin boxes keep the value within their ranges.
void restore(QSettings& settings, const Key& key)
{
  switch (key.kind)
  {
    case Kind::Check:
    {
      auto* b = static_cast<QAbstractButton*>(key.control);
      b->setChecked(settings.value(key.name, b->isChecked()).toBool());
      break;
    }
    case Kind::Combo:
    {
      // An index the combo box does not have would leave it without a
      // current item and the layer at -1: the current choice stays.
      auto* c = static_cast<QComboBox*>(key.control);
      const int index = settings.value(key.name, c->currentIndex()).toInt();
      if (index >= 0 && index < c->count())
        c->setCurrentIndex(index);
      break;
    }
    case Kind::Slider:
    {
      auto* s = static_cast<QSlider*>(key.control);
      s->setValue(settings.value(key.name, s->value()).toInt());
      break;
    }
    case Kind::Spin:
    {
      auto* s = static_cast<QDoubleSpinBox*>(key.control);
      s->setValue(settings.value(key.name, s->value()).toDouble());
      break;
    }
  }
}

std::vector<Key> controlKeys(const Ui_AgentsWidgetClass& u)
{
  return {
      {"AMDO_NORMAL", u.radioButtonNormal, Kind::Check},
      {"AMDO_INT_EXT_DELIVERY", u.radioButtonIntExtDelivery, Kind::Check},
      {"AMDO_INT_EXT_MTB", u.radioButtonIntExtMtb, Kind::Check},
      {"MrENBL", u.checkBoxDrawAgentMr, Kind::Check},
      {"MrSTAT1", u.checkBoxMrStat1, Kind::Check},
      {"MrNFkB", u.checkBoxMrNFkB, Kind::Check},
      {"MrDEACT", u.checkBoxMrDeact, Kind::Check},
      {"MrOTHER", u.checkBoxMrOther, Kind::Check},
      {"MaENBL", u.checkBoxDrawAgentMa, Kind::Check},
      {"MaSTAT1", u.checkBoxMaStat1, Kind::Check},
      {"MaNFkB", u.checkBoxMaNFkB, Kind::Check},
      {"MaDEACT", u.checkBoxMaDeact, Kind::Check},
      {"MaOTHER", u.checkBoxMaOther, Kind::Check},
      {"MiENBL", u.checkBoxDrawAgentMi, Kind::Check},
      {"MiSTAT1", u.checkBoxMiStat1, Kind::Check},
      {"MiNFkB", u.checkBoxMiNFkB, Kind::Check},
      {"MiDEACT", u.checkBoxMiDeact, Kind::Check},
      {"MiOTHER", u.checkBoxMiOther, Kind::Check},
      {"MciENBL", u.checkBoxDrawAgentMci, Kind::Check},
      {"MciSTAT1", u.checkBoxMciStat1, Kind::Check},
      {"MciNFkB", u.checkBoxMciNFkB, Kind::Check},
      {"MciDEACT", u.checkBoxMciDeact, Kind::Check},
      {"MciOTHER", u.checkBoxMciOther, Kind::Check},
      {"TgamENBL", u.checkBoxDrawAgentTgam, Kind::Check},
      {"TcytENBL", u.checkBoxDrawAgentTcyt, Kind::Check},
      {"TregENBL", u.checkBoxDrawAgentTreg, Kind::Check},
      {"extmtb", u.checkBoxDrawAgentExtMtb, Kind::Check},
      {"delivery", u.checkBoxDrawAgentDelivery, Kind::Check},
      {"SquareAgents", u.checkboxSquareAgents, Kind::Check},
      {"M1M2VisMethod", u.comboBoxM1M2, Kind::Combo},
      {"M1M2Thres", u.doubleSpinBoxM1M2Threshold, Kind::Spin},
      {"DrawM0Vis", u.checkBoxDrawM0, Kind::Check},
      {"DrawM0State", u.checkBoxM0, Kind::Check},
      {"DrawM1State", u.checkBoxM1, Kind::Check},
      {"DrawM2State", u.checkBoxM2, Kind::Check},
      {"DrawM1M2State", u.checkBoxM1M2, Kind::Check},
      {"caseation", u.checkBoxDrawAgentCaseation, Kind::Check},
      {"AgentsCasThreshold", u.horizontalSliderAgentsCasThreshold, Kind::Slider},
      {"grid", u.checkBoxAgentDrawGrid, Kind::Check},
      {"gridHeight", u.doubleSpinBoxAgentsGridHeight, Kind::Spin},
      {"alpha", u.horizontalSliderAgentsGridAlpha, Kind::Slider},
      {"sources", u.checkBoxDrawAgentSources, Kind::Check},
      {"MacSrcs", u.checkBoxDrawAgentSourcesMac, Kind::Check},
      {"TgamSrcs", u.checkBoxDrawAgentSourcesTgam, Kind::Check},
      {"TcytSrcs", u.checkBoxDrawAgentSourcesTcyt, Kind::Check},
      {"TregSrcs", u.checkBoxDrawAgentSourcesTreg, Kind::Check},
  };
}

struct ColorKey
{
  const char* name;
  float* color;
};

std::vector<ColorKey> colorKeys(AgentsVisualization& a)
{
  return {
      {"MrColor", a._macColor[Mac::MAC_RESTING]},
      {"MaColor", a._macColor[Mac::MAC_ACTIVE]},
      {"MiColor", a._macColor[Mac::MAC_INFECTED]},
      {"MciColor", a._macColor[Mac::MAC_CINFECTED]},
      {"TgamColor", a._tgamColor},
      {"TcytColor", a._tcytColor},
      {"TregColor", a._tregColor},
      {"FibroblastColor", a._fibroblastColor[0]},
      {"MyofibroblastColor", a._fibroblastColor[1]},
      {"ExtMtb", a._extMtbColor},
      {"DeliveryColor", a._deliveryColor},
  };
}
}  // namespace

QString getColorQString(const float* color)
{
  // QString::asprintf formats in the C locale whatever the process locale.
  return QString::asprintf("%g %g %g %g", static_cast<double>(color[0]), static_cast<double>(color[1]),
                           static_cast<double>(color[2]), static_cast<double>(color[3]));
}

void AgentsWidget::loadAgentColorSetting(QSettings& settings, const std::string& key, const float* defaultColor,
                                         float* color)
{
  const QString text = settings.value(QString::fromStdString(key), getColorQString(defaultColor)).toString();
  const QStringList numbers = QString::fromLatin1(text.toLatin1()).split(QRegExp("\\s+"), Qt::SkipEmptyParts);
  for (int i = 0; i < 4; ++i)
  {
    bool ok = false;
    const float value = i < numbers.size() ? QLocale::c().toFloat(numbers[i], &ok) : 0.0f;
    if (!ok || std::isnan(value))
      color[i] = defaultColor[i];
    else
      color[i] = std::min(1.0f, std::max(0.0f, value));
  }
}

bool AgentsWidget::saveSettings(bool report) const
{
  const QString path = settingsFilePath();
  QSettings settings(path, QSettings::IniFormat);
  settings.beginGroup("AgentSettings");
  for (const Key& key : controlKeys(_ui))
    store(settings, key);
  for (const ColorKey& key : colorKeys(*_agents))
    settings.setValue(key.name, getColorQString(key.color));
  settings.endGroup();
  settings.sync();
  const bool saved = settings.status() == QSettings::NoError;
  if (!saved && report)
    std::fprintf(stderr, "Failed to save settings to '%s'.\n", path.toLocal8Bit().constData());
  return saved;
}

void AgentsWidget::loadSettings()
{
  blockSignals(true);
  {
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.beginGroup("AgentSettings");
    const std::vector<Key> keys = controlKeys(_ui);
    // The grid switch is read before the caseation threshold.
    const int order[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                         23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 38, 37, 39, 40, 41, 42, 43, 44, 45};
    for (int i : order)
      restore(settings, keys[i]);
    for (const ColorKey& key : colorKeys(*_agents))
    {
      float read[4];
      loadAgentColorSetting(settings, key.name, key.color, read);
      // The file's alpha is not used: every colour carries the transparency.
      copyAgentColorRGB(key.color, read, _agents->_alpha);
    }
    agentColorsChanged();
    settings.endGroup();
  }
  blockSignals(false);
  updateM1M2Settings();
}
