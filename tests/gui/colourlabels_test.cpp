// The five labels around the colour bar as a person reads them, in either
// program: with real-time scaling they give the range the smoke is drawn
// with, also when the dataset changes while the run is paused.
#include "app/run/maininterface.h"
#include "tests/gui/sessiontest.h"
#include "vis/glwindow.h"

#include <QTest>
#include <QToolBox>

#include <utility>
#include <vector>

namespace
{
using ColourLabelsTest = SessionTest;

TEST_F(ColourLabelsTest, ADatasetChosenWhilePausedShowsItsOwnRangeAtOnce)
{
  const int status = startUpOn(20, {},
                               [this](MainWindow& w)
                               {
    Ui_MainWindowClass& ui = w.ui();
    const MainInterface& layers = *w.getInterface();
    GLWindow& view = *w.getGLWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ui.toolBoxVisualization->setCurrentWidget(ui.tabColorMapping);
    settle();
    chooseByKeys(ui.comboBoxMappingMethod, 1);
    ASSERT_EQ(ui.comboBoxMappingMethod->currentText(), "Scaling (real-time)");
    // The molecules spread for a while.
    ASSERT_NO_FATAL_FAILURE(runUntil(w, 12, true));
    QComboBox* smoke = ui.comboBoxSmokeDataset;
    ASSERT_EQ(smoke->currentText(), "TNF");
    ui.toolBoxVisualization->setCurrentWidget(ui.tabSmoke);
    settle();

    const ScalarNormalizer& drawn = layers._smokeNormalizer;
    std::vector<std::pair<float, float>> ranges = {{drawn._min, drawn._max}};
    for (const char* name : {"macAttractant", "CCL2"})
    {
      chooseByKeys(smoke, smoke->findText(name));
      ASSERT_EQ(smoke->currentText(), name);
      settle();
      EXPECT_EQ(legendLabels(view), legendOf(drawn._min, drawn._max)) << name << ": the labels of the drawn range";
      EXPECT_EQ(static_cast<float>(ui.doubleSpinBoxMin->value()), drawn._min) << name;
      EXPECT_EQ(static_cast<float>(ui.doubleSpinBoxMax->value()), drawn._max) << name;
      ranges.push_back({drawn._min, drawn._max});
    }
    EXPECT_NE(ranges[2], ranges[1]) << "CCL2 and macAttractant have ranges of their own";
    saveScreenshot(viewOnScreen(view), "colourlabels-ccl2");
    w.close();
  });
  EXPECT_EQ(status, 0);
}
}  // namespace
