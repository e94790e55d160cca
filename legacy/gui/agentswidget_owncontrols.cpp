// The legacy panel's own control: the "Agents" transparency slider. Its
// colours are the form's own, so its settings group keeps no colour.
#include "gui/agentswidget.h"
#include "gui/common/settingskeys.h"

void AgentsWidget::connectOwnControls()
{
  connect(_ui.horizontalSliderAgentsAlpha, &QSlider::valueChanged, this, &AgentsWidget::agentsSettingsChanged);
}

void AgentsWidget::updateOwnSettings(AgentsVisualizationBase* agents)
{
  // The agents' own slider; the grid group's drives nothing here.
  agents->setTransparency(static_cast<float>(_ui.horizontalSliderAgentsAlpha->value()) /
                          static_cast<float>(_ui.horizontalSliderAgentsAlpha->maximum()));
}

std::vector<SettingKey> AgentsWidget::ownControlKeys(const Ui_AgentsWidgetClass& ui)
{
  // The agents' transparency follows the glyph form.
  return {{"Agentsalpha", ui.horizontalSliderAgentsAlpha, SettingKind::Slider}};
}

void AgentsWidget::saveOwnSettings(QSettings&) const {}

void AgentsWidget::loadOwnSettings(QSettings&) {}
