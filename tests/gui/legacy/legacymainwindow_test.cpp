// The legacy main window as start-up builds it in process on the shipped
// parameters: its titles from the edition's revision, its agents page with
// the legacy panel over the view's agent layer, and the settings file a
// session leaves, which has no colour-map group.
#include "app/run/maininterface.h"
#include "app/run/simulation.h"
#include "gui/agentswidget.h"
#include "tests/gui/startuptest.h"
#include "vis/agentsvisualization.h"
#include "vis/glwindow.h"

#include <QApplication>
#include <QSettings>
#include <QSlider>
#include <QTest>

namespace
{
using LegacyMainWindowTest = StartupTest;

TEST_F(LegacyMainWindowTest, TitlesCarryTheGridSizeAndTheEditionsRevision)
{
  const struct
  {
    const char* dim;
    const char* window;
    const char* view;
  } cases[] = {{"100", "Vantor - 100 x 100 - r3510", "Visualization - 100 x 100 - r3510"},
               {"120", "Vantor - 120 x 120 - r3510", "Visualization - 120 x 120 - r3510"}};
  for (const auto& c : cases)
  {
    const int status = startUp({"--dim", c.dim},
                               [&c](MainWindow& w)
                               {
      EXPECT_EQ(title(&w), c.window);
      EXPECT_EQ(title(w.getGLWindow()), c.view);
      w.close();
    });
    EXPECT_EQ(status, 0) << c.dim;
  }
}

TEST_F(LegacyMainWindowTest, TheAgentsPageHoldsTheLegacyPanelOverTheViewsLayer)
{
  const int status = startUp({},
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    auto* panel = ui.tabAgents->findChild<AgentsWidget*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->findChild<QWidget*>("pushButtonColors"), nullptr);
    ui.toolBoxVisualization->setCurrentWidget(ui.tabAgents);
    settle();
    saveScreenshot(w.grab().toImage(), "legacy-mainwindow-agents");

    // The panel's "Agents" slider sets the view's own layer.
    const AgentsVisualization& layer = *w.getInterface()->getAgentsVisualization();
    EXPECT_EQ(layer._alpha, 0.4f);
    auto* slider = child<QSlider>(*panel, "horizontalSliderAgentsAlpha");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(layer._alpha, 1.0f);
    EXPECT_EQ(layer._alpha2, 1.0f);
    EXPECT_EQ(layer._extMtbColor[3], 1.0f);
    w.close();
  });
  EXPECT_EQ(status, 0);
}

TEST_F(LegacyMainWindowTest, ASessionWritesNoColourMapGroup)
{
  ASSERT_FALSE(QFile::exists(settingsFile()));
  const int status = startUp({}, [](MainWindow& w) { w.close(); });
  EXPECT_EQ(status, 0);
  QSettings written(settingsFile(), QSettings::IniFormat);
  EXPECT_EQ(written.childGroups(), QStringList({"AgentSettings", "Scalars", "Simulation", "Visualization"}));
  EXPECT_TRUE(written.contains("Scalars/smokeDataset"));
  written.beginGroup("AgentSettings");
  EXPECT_EQ(written.childKeys().size(), 47);
  EXPECT_TRUE(written.contains("Agentsalpha"));
  EXPECT_FALSE(written.contains("MrColor"));
}

TEST_F(LegacyMainWindowTest, ASimulatorsColourMapGroupIsNeitherReadNorRewritten)
{
  {
    QSettings simulators(settingsFile(), QSettings::IniFormat);
    simulators.setValue("ColorMap/mappingMethod", 1);
    simulators.setValue("Scalars/smokeDataset", 3);
  }
  const int status = startUp({},
                             [](MainWindow& w)
                             {
    EXPECT_EQ(w.ui().comboBoxMappingMethod->currentIndex(), 0);
    EXPECT_EQ(w.ui().comboBoxSmokeDataset->currentIndex(), 3);
    w.ui().comboBoxMappingMethod->setCurrentIndex(1);
    w.ui().comboBoxMappingMethod->setCurrentIndex(0);
    w.close();
  });
  EXPECT_EQ(status, 0);
  // The other program's group stays as it wrote it.
  QSettings written(settingsFile(), QSettings::IniFormat);
  EXPECT_EQ(written.value("ColorMap/mappingMethod").toInt(), 1);
}

// The delay a window session stored holds for the next session and not for
// a script run.
TEST_F(LegacyMainWindowTest, AScriptRunGoesWithoutTheStoredDelay)
{
  {
    QSettings stored(settingsFile(), QSettings::IniFormat);
    stored.setValue("Simulation/delay", 200);
  }
  int delay = -1;
  const int status = startUp({"--script", "--quiet", "--timesteps", "2"},
                             [&delay](MainWindow& w) { delay = simulation(w).getDelay(); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(delay, 0);
}

// A focused slider takes the arrow keys; the view's selection stays.
TEST_F(LegacyMainWindowTest, AFocusedSliderTakesTheArrowKeys)
{
  // The threshold slider is enabled with the border drawn.
  const int status = startUp({"--border"},
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    auto& glWindow = *static_cast<GLWindow*>(w.getGLWindow());
    emit glWindow.updateSelection(50, 50);
    ui.toolBoxVisualization->setCurrentWidget(ui.tabVisualization);
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QSlider* slider = ui.horizontalSliderGranulomaBorderThreshold;
    slider->setFocus(Qt::TabFocusReason);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), 11);
    EXPECT_EQ(glWindow._selectedCol, 50);
    w.close();
  });
  EXPECT_EQ(status, 0);
}
}  // namespace
