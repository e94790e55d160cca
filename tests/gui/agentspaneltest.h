#ifndef YB_TESTS_GUI_AGENTSPANELTEST_H
#define YB_TESTS_GUI_AGENTSPANELTEST_H

#include "gui/agentswidget.h"
#include "gui/settingsfile.h"
#include "tests/gui/guitest.h"
#include "vis/agentsvisualization.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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
