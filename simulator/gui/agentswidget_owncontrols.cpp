// The simulator panel's own controls: the fibroblast boxes and the colour
// table behind the "Colors" button, whose colours the settings group keeps
// and the agent boxes' labels show.
#include "gui/agentcolors.h"
#include "gui/agentswidget.h"
#include "gui/common/settingskeys.h"
#include "vis/agentsvisualization.h"

#include <QLocale>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace
{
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

void AgentsWidget::connectOwnControls()
{
  for (QCheckBox* b : {_ui.checkBoxDrawAgentFibroblast, _ui.checkBoxDrawAgentMyofibroblast})
    connect(b, &QAbstractButton::toggled, this, &AgentsWidget::agentsSettingsChanged);
}

void AgentsWidget::updateOwnSettings(AgentsVisualizationBase* agents)
{
  agents->_drawFibroblast = _ui.checkBoxDrawAgentFibroblast->isChecked();
  agents->_drawMyofibroblast = _ui.checkBoxDrawAgentMyofibroblast->isChecked();
  agents->setTransparency(static_cast<float>(_ui.horizontalSliderAgentsGridAlpha->value()) /
                          static_cast<float>(_ui.horizontalSliderAgentsGridAlpha->maximum()));
}

std::vector<SettingKey> AgentsWidget::ownControlKeys(const Ui_AgentsWidgetClass&)
{
  return {};
}

void AgentsWidget::saveOwnSettings(QSettings& settings) const
{
  for (const ColorKey& key : colorKeys(*_agents))
    settings.setValue(key.name, getColorQString(key.color));
}

void AgentsWidget::loadOwnSettings(QSettings& settings)
{
  for (const ColorKey& key : colorKeys(*_agents))
  {
    float read[4];
    loadAgentColorSetting(settings, key.name, key.color, read);
    // The file's alpha is not used: every colour carries the transparency.
    copyAgentColorRGB(key.color, read, _agents->_alpha);
  }
  agentColorsChanged();
}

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

void AgentsWidget::agentColorsChanged()
{
  updateCheckBoxLabelColors();
  emit updateGL();
}

void AgentsWidget::updateCheckBoxLabelColors()
{
  const struct
  {
    QCheckBox* box;
    const float* color;
  } labels[] = {
      {_ui.checkBoxDrawAgentMr, _agents->_macColor[Mac::MAC_RESTING]},
      {_ui.checkBoxDrawAgentMa, _agents->_macColor[Mac::MAC_ACTIVE]},
      {_ui.checkBoxDrawAgentMi, _agents->_macColor[Mac::MAC_INFECTED]},
      {_ui.checkBoxDrawAgentMci, _agents->_macColor[Mac::MAC_CINFECTED]},
      {_ui.checkBoxDrawAgentTgam, _agents->_tgamColor},
      {_ui.checkBoxDrawAgentTcyt, _agents->_tcytColor},
      {_ui.checkBoxDrawAgentTreg, _agents->_tregColor},
      {_ui.checkBoxDrawAgentFibroblast, _agents->_fibroblastColor[0]},
      {_ui.checkBoxDrawAgentMyofibroblast, _agents->_fibroblastColor[1]},
      {_ui.checkBoxDrawAgentExtMtb, _agents->_extMtbColor},
      {_ui.checkBoxDrawAgentDelivery, _agents->_deliveryColor},
  };
  for (const auto& l : labels)
    setWidgetTextColor(l.box, l.color);
}

void AgentsWidget::on_pushButtonColors_clicked()
{
  AgentColors dialog(_agents);
  connect(&dialog, &AgentColors::colorsChanged, this, &AgentsWidget::agentColorsChanged);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.exec();
}
