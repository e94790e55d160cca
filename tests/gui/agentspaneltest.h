#ifndef YB_TESTS_GUI_AGENTSPANELTEST_H
#define YB_TESTS_GUI_AGENTSPANELTEST_H

#include "gui/agentswidget.h"
#include "gui/common/settingsfile.h"
#include "tests/gui/guitest.h"
#include "vis/agentsvisualization.h"

#include <QCheckBox>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

// One agentFilterChanged: agent type, macrophage state, filter id, checked.
using Filter = std::tuple<int, int, int, bool>;

inline std::vector<Filter> filters(const QSignalSpy& spy)
{
  std::vector<Filter> out;
  for (const QList<QVariant>& s : spy)
    out.emplace_back(s[0].toInt(), s[1].toInt(), s[2].toInt(), s[3].toBool());
  return out;
}

// A shown agent panel over its own agent layer, its settings file in a
// temporary folder, and spies on its two signals.
class AgentsPanelTest : public GuiTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(_folder.isValid());
    setSettingsFolder(_folder.path());
    _panel = std::make_unique<AgentsWidget>(&_layer);
    showAndExpose(*_panel);
    _updates = std::make_unique<QSignalSpy>(_panel.get(), &AgentsWidget::updateGL);
    _filters = std::make_unique<QSignalSpy>(_panel.get(), &AgentsWidget::agentFilterChanged);
  }

  void TearDown() override
  {
    _panel.reset();
    setSettingsFolder(QString());
    GuiTest::TearDown();
  }

  QCheckBox* box(const char* name) { return child<QCheckBox>(*_panel, name); }

  // The settings file the panel reads and writes.
  QString path() const { return _folder.path() + "/.config"; }
  // Writes keys into the group "AgentSettings", as another run would.
  void writeKeys(const std::vector<std::pair<const char*, QVariant>>& keys)
  {
    QSettings settings(path(), QSettings::IniFormat);
    settings.beginGroup("AgentSettings");
    for (const auto& [key, value] : keys)
      settings.setValue(key, value);
    settings.endGroup();
  }

  // Clicks a box or radio button on its indicator, as a person would.
  void clickBox(const char* name)
  {
    auto* button = child<QAbstractButton>(*_panel, name);
    ASSERT_NE(button, nullptr);
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle::SubElement indicator =
        qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator;
    const QRect r = button->style()->subElementRect(indicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, r.center());
  }

  QTemporaryDir _folder;
  AgentsVisualization _layer{Pos2D(100, 100), 2};
  std::unique_ptr<AgentsWidget> _panel;
  std::unique_ptr<QSignalSpy> _updates;
  std::unique_ptr<QSignalSpy> _filters;
};

#endif
