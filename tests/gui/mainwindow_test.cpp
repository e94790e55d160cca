// The main window as a person uses it: its form alone, then built by the
// program's own start-up on the shipped parameters, with the run driven by
// clicks and keys inside the event loop that start-up runs.
#include "app/run/maininterface.h"
#include "app/program/runmodel.h"
#include "app/run/simulation.h"
#include "app/startup/startup.h"
#include "gui/agenthistogram.h"
#include "gui/agentswidget.h"
#include "gui/graphcontroller.h"
#include "gui/common/graphviewer.h"
#include "gui/window/mainwindow.h"
#include "gui/statwidget.h"
#include "model/core/rand.h"
#include "model/diffusion/ybdiffusion.h"
#include "model/engine/ybsimulation.h"
#include "tests/app/programrun.h"
#include "tests/gui/startuptest.h"
#include "vis/glwindow.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBox>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
using MainWindowFormTest = GuiTest;

// Sets the form up on a bare QMainWindow, so every value checked here comes from the Ui class
// itself, before any start-up code or parameter touches it. The order matters: the start values
// are read first, and only then do clicks and setValue change the widgets.
TEST_F(MainWindowFormTest, OpensOnSimulationAndVisualizationWithTheFormsValues)
{
  QMainWindow window;
  Ui_MainWindowClass ui;
  ui.setupUi(&window);
  showAndExpose(window);

  EXPECT_EQ(window.objectName().toStdString(), "MainWindowClass");
  EXPECT_EQ(window.windowTitle().toStdString(), "Vantor");
  EXPECT_EQ(window.size(), QSize(752, 878));
  QToolBox* left = child<QToolBox>(window, "toolBoxSimulation");
  QToolBox* right = child<QToolBox>(window, "toolBoxVisualization");
  ASSERT_TRUE(left && right);
  // Page 1 on the left is "Simulation" and page 0 on the right is "Visualization", counted as in
  // the item lists below.
  EXPECT_EQ(left->currentIndex(), 1);
  EXPECT_EQ(right->currentIndex(), 0);
  const std::vector<std::string> leftItems = {"Statistics", "Simulation", "Output", "Outcome"};
  const std::vector<std::string> rightItems = {"Visualization", "Agents",      "Scalars / Isolines",
                                               "Glyphs",        "Height plot", "Color mapping"};
  ASSERT_EQ(left->count(), 4);
  ASSERT_EQ(right->count(), 6);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(left->itemText(i).toStdString(), leftItems[i]);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(right->itemText(i).toStdString(), rightItems[i]);

  // Ranges, steps and start values of the spin boxes.
  const struct
  {
    // One row a box: range, step, start value and whether it can be used at the start. The
    // snapshot boxes are off because the output group around them starts unchecked.
    const char* name;
    int minimum, maximum, step, value;
    bool enabled;
  } spins[] = {{"spinBoxDelay", 0, 5000, 10, 0, true},
               {"spinBoxSeed", 1, INT_MAX, 1, 1, true},
               {"spinBoxStopDays", 0, INT_MAX, 1, 0, true},
               {"spinBoxStopTime", 0, INT_MAX, 1, 0, true},
               {"spinBoxSnapshotPicInterval", 0, 72000, 1, 144, false},
               {"spinBoxSnapshotCsvInterval", 0, 72000, 1, 1, false},
               {"spinBoxOutcomeTestPeriod", 2, 72000, 1, 144, false},
               {"spinBoxNumberOfColors", 1, 1024, 1, 512, true}};
  for (const auto& s : spins)
  {
    QSpinBox* box = child<QSpinBox>(window, s.name);
    // Leaves the test when the form has no such box, so the reads below never go through a null
    // pointer.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->minimum(), s.minimum) << s.name;
    EXPECT_EQ(box->maximum(), s.maximum) << s.name;
    EXPECT_EQ(box->singleStep(), s.step) << s.name;
    EXPECT_EQ(box->value(), s.value) << s.name;
    EXPECT_EQ(box->isEnabled(), s.enabled) << s.name;
  }
  QDoubleSpinBox* heightMax = child<QDoubleSpinBox>(window, "doubleSpinBoxHeightMaxHeight");
  // The locale is pinned in the form, so the decimal sign does not change with the machine's own
  // settings.
  EXPECT_EQ(heightMax->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(heightMax->decimals(), 3);
  EXPECT_EQ(child<QDoubleSpinBox>(window, "doubleSpinBoxGlyphScaling")->decimals(), 4);
  // The start view test further down expects a smoke colour that rests on this slider value;
  // changing one means changing both.
  EXPECT_EQ(child<QSlider>(window, "horizontalSliderVal")->value(), -6);
  EXPECT_EQ(child<QPushButton>(window, "pushButtonAnimation")->text().toStdString(), "Start simulation");
  EXPECT_EQ(child<QPushButton>(window, "pushButtonDumpGrids")->toolTip().toStdString(), "shortcut: d");
  EXPECT_EQ(ui.actionShowParameters->shortcut(), QKeySequence("Ctrl+P"));

  // The output group starts unchecked: its periods and the directory line are off.
  QGroupBox* output = child<QGroupBox>(window, "groupBoxOutput");
  EXPECT_TRUE(output->isCheckable());
  EXPECT_FALSE(output->isChecked());
  for (const char* name : {"spinBoxSnapshotPicInterval", "spinBoxSnapshotStateInterval", "spinBoxSnapshotCsvInterval",
                           "spinBoxSnapshotDumpGridsInterval", "lineEditOutput", "labelSnapshotPicInterval"})
    EXPECT_FALSE(child<QWidget>(window, name)->isEnabled()) << name;

  // Unchecking "Days" with a click disables both stop boxes; checking enables them.
  left->setCurrentIndex(1);
  // The page has to be open and laid out before a mouse click can land on its check box.
  settle();
  QCheckBox* days = child<QCheckBox>(window, "checkBoxStopDays");
  // A click only toggles, so the two clicks below mean "off, then on" only if the box starts
  // checked.
  ASSERT_TRUE(days->isChecked());
  clickCheckBox(days);
  EXPECT_FALSE(days->isChecked());
  EXPECT_FALSE(ui.spinBoxStopDays->isEnabled());
  EXPECT_FALSE(ui.spinBoxStopTime->isEnabled());
  clickCheckBox(days);
  EXPECT_TRUE(ui.spinBoxStopDays->isEnabled());
  EXPECT_TRUE(ui.spinBoxStopTime->isEnabled());

  // The seed box cannot leave 1 ... 2147483647.
  ui.spinBoxSeed->setValue(0);
  // QSpinBox does not refuse a value out of range but moves it to the nearest limit, so 0 becomes
  // 1.
  EXPECT_EQ(ui.spinBoxSeed->value(), 1);
  // Setting the texts a second time must replace them: if it appended the entries again, the combo
  // box would hold four and not two.
  ui.retranslateUi(&window);
  EXPECT_EQ(ui.comboBoxMappingMethod->count(), 2);
  EXPECT_EQ(ui.comboBoxMappingMethod->itemText(0).toStdString(), "Clamping");
  saveScreenshot(window.grab().toImage(), "mainwindow-form");
}

using MainWindowStartupTest = StartupTest;

// Drives the built window from inside the event loop: each change is made on a widget and then
// read back from the simulation behind it. For the diffusion method that means both the model copy
// that is stepped and the display copy that is drawn. Closing the window at the end lets startUp
// return its status.
TEST_F(MainWindowStartupTest, BuildsTheWindowsAndTheSimulationControlsReachBothCopies)
{
  const int status = startUp({"--timesteps", "50"},
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    Simulation& sim = simulation(w);
    EXPECT_EQ(title(&w), "Vantor - 100 x 100 - r4386");
    EXPECT_EQ(title(w.getGLWindow()), "Visualization - 100 x 100 - r4386");
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.getGLWindow()->isVisible());
    EXPECT_EQ(sim.getStopTimeStep(), 50) << "the run length of the command line";
    // The stop step given as an option has to show in the form as well, or the box and the
    // simulation would disagree from the start.
    EXPECT_EQ(ui.spinBoxStopTime->value(), 50);

    // Diffusion: every number keeps its place; 0 ... 2 cannot be chosen.
    QComboBox* diffusion = ui.comboBoxDiffusion;
    ASSERT_EQ(diffusion->count(), 7);
    const char* const names[] = {"Invalid diffusion method",
                                 "Invalid diffusion method",
                                 "Invalid diffusion method",
                                 "Swap Recursive eq",
                                 "Swap ADE eq",
                                 "FFTw Exhaustive Plan",
                                 "FFTw Estimate Plan"};
    // A combo box keeps its entries in a QStandardItemModel by default, and the enabled flag sits
    // on those items, not on the box.
    auto* items = qobject_cast<QStandardItemModel*>(diffusion->model());
    for (int i = 0; i < 7; ++i)
    {
      EXPECT_EQ(diffusion->itemText(i).toStdString(), names[i]) << i;
      EXPECT_EQ(items->item(i)->isEnabled(), i >= 3) << i;
    }
    EXPECT_EQ(diffusion->currentIndex(), 4);
    // Picks an entry other than the current 4, since QComboBox sends no change signal when the
    // index stays the same.
    diffusion->setCurrentIndex(5);
    EXPECT_EQ(sim.getModelSimulation().getDiffusion()->getMethod(), DIFF_FFT_EXHAUSTIVE);
    EXPECT_EQ(sim.getDisplaySimulation().getDiffusion()->getMethod(), DIFF_FFT_EXHAUSTIVE);
    // An entry that names no method, chosen by code: nothing moves, no lock stays held.
    diffusion->setCurrentIndex(1);
    // The refused index 1 must not stay in the box: it goes back to 5, the method that both copies
    // still use.
    EXPECT_EQ(diffusion->currentIndex(), 5) << "the box shows the method in force";
    EXPECT_EQ(sim.getModelSimulation().getDiffusion()->getMethod(), DIFF_FFT_EXHAUSTIVE);
    EXPECT_EQ(sim.getDisplaySimulation().getDiffusion()->getMethod(), DIFF_FFT_EXHAUSTIVE);
    EXPECT_TRUE(displayLockFree(sim));
    // Chosen with the keys, the unusable entries are passed over.
    diffusion->setCurrentIndex(3);
    diffusion->setFocus();
    // Above entry 3 there are only 2, 1 and 0, all disabled, so the key finds nothing to move to
    // and the method stays too.
    QTest::keyClick(diffusion, Qt::Key_Up);
    EXPECT_EQ(diffusion->currentIndex(), 3);
    EXPECT_EQ(sim.getModelSimulation().getDiffusion()->getMethod(), DIFF_REC_EQ_SWAP);
    // Back to the entry that was current at the start.
    diffusion->setCurrentIndex(4);

    // Stopping criteria.
    ui.spinBoxStopDays->setValue(3);
    // A day is 144 time steps: 3 x 144 = 432. The days box writes the time box, and the simulation
    // takes the steps.
    EXPECT_EQ(ui.spinBoxStopTime->value(), 432);
    EXPECT_EQ(sim.getStopTimeStep(), 432);
    ui.spinBoxStopTime->setValue(300);
    // 300 / 144 is 2 whole days with 12 steps over. The days box shows the 2, but the stop stays
    // at 300: if the days were fed back, it would drop to 288.
    EXPECT_EQ(ui.spinBoxStopDays->value(), 2);
    EXPECT_EQ(sim.getStopTimeStep(), 300);
    // The largest number of days that still fits: 14913080 x 144 = 2147483520, which is 127 below
    // INT_MAX. One day more would be 2147483664, so the next value has to be held at INT_MAX
    // rather than wrap to a negative step.
    ui.spinBoxStopDays->setValue(14913080);
    EXPECT_EQ(ui.spinBoxStopTime->value(), 14913080 * 144);
    ui.spinBoxStopDays->setValue(14913081);
    EXPECT_EQ(ui.spinBoxStopTime->value(), INT_MAX) << "days x 144 past the largest int";
    EXPECT_EQ(sim.getStopTimeStep(), INT_MAX);
    ui.spinBoxStopDays->setValue(INT_MAX);
    EXPECT_EQ(sim.getStopTimeStep(), INT_MAX);
    clickCheckBox(ui.checkBoxStopDays);
    // With the criterion off the stop step is -1, which neither box can produce because both start
    // at 0.
    EXPECT_EQ(sim.getStopTimeStep(), -1);
    clickCheckBox(ui.checkBoxStopDays);
    ui.spinBoxStopTime->setValue(50);

    // Seed: g_Rand is reseeded, the display copy's generator is not.
    const unsigned int shownSeed = sim.getDisplayRand().getSeed();
    ui.spinBoxSeed->setValue(7);
    EXPECT_EQ(g_Rand.getSeed(), 7u);
    EXPECT_EQ(sim.getDisplayRand().getSeed(), shownSeed);

    // Closing the main window closes the OpenGL one, and ends the loop.
    w.close();
    EXPECT_FALSE(w.getGLWindow()->isVisible());
  });
  EXPECT_EQ(status, 0);
  // The thread flag below only says something if a window was built, so this is asserted first.
  ASSERT_TRUE(_end.windowBuilt);
  EXPECT_FALSE(_end.threadRanAtWindowEnd) << "the thread ends with the event loop";
}

TEST_F(MainWindowStartupTest, TheViewAtTheStartShowsTheTnfSmokeOfZero)
{
  const int status = startUp({"--timesteps", "50"},
                             [this](MainWindow& w)
                             {
    GLWindow* view = w.getGLWindow();
    // The smoke alone: the agent layer would draw the start's cells over it.
    w.getInterface()->_drawAgents = false;
    // Redraws with the agent layer off, then lets the pending events run, so that both pictures
    // are taken from the new drawing.
    view->updateWindow();
    settle();
    EXPECT_EQ(w.size(), QSize(752, 878));
    // The pixel positions below are fixed numbers for a 512 x 512 view, so its size is checked
    // before they are used.
    EXPECT_EQ(view->_ui.glWidget->size(), QSize(512, 512));
    const QImage frame = view->grabFrameBuffer();
    saveScreenshot(frame, "glwindow-step0-frame");
    const QImage screen = onScreen(view);
    saveScreenshot(screen, "glwindow-step0-screen");
    // Inside the grid the smoke of TNF 0 (the rainbow's blue at the form's
    // value shift, slider -6: -0.6), left of it black: in the frame the
    // pictures take and on the screen.
    const QPoint origin = view->_ui.glWidget->mapTo(view, QPoint(0, 0));
    // Lower left, centre and upper right of the grid, as y counts downwards from the top. Three
    // points far apart show an even field, not one lucky pixel.
    for (const QPoint p : {QPoint(40, 470), QPoint(256, 256), QPoint(470, 60)})
    {
      EXPECT_TRUE(pixelNear(frame, p.x(), p.y(), 0, 0, 51)) << p.x() << ", " << p.y();
      // The screen picture covers the whole view window, so the GL widget's own position is added;
      // the frame holds the widget alone and needs no shift.
      EXPECT_TRUE(pixelNear(screen, origin.x() + p.x(), origin.y() + p.y(), 0, 0, 51)) << p.x() << ", " << p.y();
    }
    // x = 10 is outside the grid while x = 40 above is inside, so the grid's left edge lies
    // between the two.
    EXPECT_TRUE(pixelNear(frame, 10, 256, 0, 0, 0, 0));
    EXPECT_TRUE(pixelNear(screen, origin.x() + 10, origin.y() + 256, 0, 0, 0, 0));
    w.close();
  });
  EXPECT_EQ(status, 0);
}

// The windows the main window owns, reached from its pages and the view, and
// what every refresh brings them.
TEST_F(MainWindowStartupTest, PanelsGraphsHistogramAndViewFollowTheRun)
{
  const int status = startUp({"--timesteps", "50"},
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    Simulation& sim = simulation(w);
    GLWindow* view = w.getGLWindow();
    EXPECT_NE(ui.tabStatistics->findChild<StatWidget*>(), nullptr);
    EXPECT_NE(ui.tabAgents->findChild<AgentsWidget*>(), nullptr);

    // Opens the "Statistics" page first, because its buttons can only be clicked while the page is
    // shown.
    ui.toolBoxSimulation->setCurrentIndex(0);
    settle();
    QTest::mouseClick(ui.newGraphWindowButton, Qt::LeftButton);
    // Exactly one viewer must exist before front() is called, which has no meaning on an empty
    // list.
    ASSERT_EQ(w.getGraphController()->getViewers().size(), 1);
    GraphViewer* graph = w.getGraphController()->getViewers().front();
    EXPECT_TRUE(graph->isVisible());
    EXPECT_EQ(title(graph), "Statistics Time Series Graph");
    QTest::mouseClick(ui.agentHistButton, Qt::LeftButton);
    AgentHistogram* histogram = w.getAgentHistogram();
    EXPECT_TRUE(histogram->isVisible());
    // What the histogram shows: every property's counts and range.
    const auto shown = [histogram]
    {
      // Built as a copy of the numbers, two entries a property: first its counts, then its minimum
      // and maximum. Three properties would give six entries. Being plain values, two of these
      // plots can be compared later, after the histogram itself has moved on.
      std::vector<std::vector<double>> plot;
      for (std::size_t p = 0; p < histogram->getCurves().size(); ++p)
      {
        plot.push_back(histogram->getCounts(p));
        plot.push_back({histogram->getMinValue(p), histogram->getMaxValue(p)});
      }
      return plot;
    };
    EXPECT_FALSE(histogram->getCurves().empty()) << "the button counts the start's agents at once";

    // Taken before the run starts, so that only the samples added by the run are counted below.
    const std::size_t samples = w.getGraphController()->getCount();
    QTest::mouseClick(ui.pushButtonAnimation, Qt::LeftButton);
    // Waits by running the event loop, which the refreshes need in order to arrive; a plain sleep
    // would hold them back. It gives up after 60 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.getDisplayTime() >= 2; }, 60000));
    QTest::mouseClick(ui.pushButtonAnimation, Qt::LeftButton);
    settle();
    // At least two and not exactly two, because the run may take further steps before the pausing
    // click reaches it.
    EXPECT_GE(w.getGraphController()->getCount(), samples + 2) << "one sample a refresh";
    EXPECT_FALSE(histogram->getCurves().empty()) << "the shown histogram counts each refresh";
    {
      // A slot with a test shows the status it wrote; one without says None.
      DisplayLock lock(sim);
      // A reference into the display copy, not a copy of it, so it is read only while the lock
      // above is held. The block ends the lock before the event loop runs again.
      const YbSimulation& display = sim.getDisplaySimulation();
      // Two outcome slots. Without a test the view must show YB_NONE, whatever status the
      // statistics hold for that slot.
      for (int k = 0; k < 2; ++k)
        EXPECT_EQ(view->_outcomeStatus[k], display.getTTest(k) ? display.getStats().getStatus(k) : YB_NONE) << k;
    }

    // Closing the histogram unchecks its button.
    const auto beforeClosing = shown();
    // Closed through the window itself, not through the button, so the button has to learn of it
    // from the histogram.
    histogram->close();
    EXPECT_FALSE(ui.agentHistButton->isChecked());
    // Hidden, it is not refreshed; shown again, it counts the copy of now.
    const int hiddenFrom = sim.getDisplayTime();
    QTest::mouseClick(ui.pushButtonAnimation, Qt::LeftButton);
    // Lets the run go three steps further while the histogram is hidden, so that its old plot is
    // out of date when it comes back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.getDisplayTime() >= hiddenFrom + 3; }, 60000));
    QTest::mouseClick(ui.pushButtonAnimation, Qt::LeftButton);
    settle();
    QTest::mouseClick(ui.agentHistButton, Qt::LeftButton);
    EXPECT_TRUE(histogram->isVisible());
    const auto reshown = shown();
    EXPECT_NE(reshown, beforeClosing) << "the run moved the agents";
    // The run is paused, so counting once more must give the same plot. This shows that the click
    // alone had already brought the histogram up to date.
    histogram->updatePlot();
    EXPECT_EQ(reshown, shown());
    histogram->close();

    // A click on the grid's centre selects its compartment in the view.
    showAndExpose(*view);
    // The middle of the 512 x 512 view falls on row 50, column 50 of the 100 x 100 grid.
    QTest::mouseClick(view->_ui.glWidget, Qt::LeftButton, Qt::NoModifier, QPoint(256, 256));
    EXPECT_EQ(view->_selectedRow, 50);
    EXPECT_EQ(view->_selectedCol, 50);
    EXPECT_TRUE(view->_pAgentInfoTree->isVisible());
    QTest::mouseClick(view->_ui.glWidget, Qt::LeftButton, Qt::NoModifier, QPoint(256, 256));
    // A row of -1 means that nothing is selected.
    EXPECT_EQ(view->_selectedRow, -1) << "the same compartment again clears the selection";
    w.close();
  });
  EXPECT_EQ(status, 0);
}

// Follows the one run button through its states: start, pause, continue and stop. Button text,
// view title and the locked widgets are checked at each, since all of them have to follow the same
// status.
TEST_F(MainWindowStartupTest, RunButtonStartsPausesAndContinuesUntilTheStopStep)
{
  // 28800 steps are 200 days of 144, far enough away that the run does not stop by itself before
  // the test pauses it.
  const int status = startUp({"--timesteps", "28800"},
                             [this](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    Simulation& sim = simulation(w);
    QWidget* view = w.getGLWindow();
    QPushButton* run = ui.pushButtonAnimation;
    saveScreenshot(w.grab().toImage(), "mainwindow-start");
    saveScreenshot(onScreen(view), "glwindow-start");
    EXPECT_EQ(text(run), "Start simulation");
    EXPECT_EQ(sim.getDisplayTime(), 0);

    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_EQ(text(run), "Pause simulation");
    EXPECT_EQ(title(view), "Visualization (running)");
    // Seed and diffusion method are locked while the run goes and also while it is paused; they
    // open again only once it has stopped.
    EXPECT_FALSE(ui.spinBoxSeed->isEnabled());
    EXPECT_FALSE(ui.comboBoxDiffusion->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.getDisplayTime() >= 2; }, 60000));
    saveScreenshot(w.grab().toImage(), "mainwindow-running");
    saveScreenshot(onScreen(view), "glwindow-running");

    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_EQ(text(run), "Continue simulation");
    EXPECT_EQ(title(view), "Visualization (paused)");
    EXPECT_FALSE(ui.spinBoxSeed->isEnabled());
    settle();
    // Read after settle(), so that a refresh already on its way when the button was clicked is not
    // taken for a step made during the pause.
    const int paused = sim.getDisplayTime();
    // Half a second with the event loop running: a step made in this time could still reach the
    // display and be noticed.
    QTest::qWait(500);
    EXPECT_EQ(sim.getDisplayTime(), paused) << "a paused run does not step";
    saveScreenshot(w.grab().toImage(), "mainwindow-paused");
    saveScreenshot(onScreen(view), "glwindow-paused");

    // A stop two steps on: the run stops there by itself.
    const int stopAt = paused + 2;
    // The stop box can be changed while paused and counts for the continued run: paused at step 5,
    // it would stop at 7.
    ui.spinBoxStopTime->setValue(stopAt);
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return title(view) == "Visualization (stopped)"; }, 60000));
    // Exact on purpose: the run must not go past the stop step, even by one.
    EXPECT_EQ(sim.getDisplayTime(), stopAt);
    EXPECT_EQ(text(run), "Continue simulation");
    EXPECT_TRUE(ui.spinBoxSeed->isEnabled());
    EXPECT_TRUE(ui.comboBoxDiffusion->isEnabled());

    // Continuing with the same criteria goes straight back to stopped.
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return title(view) == "Visualization (stopped)"; }, 60000));
    // The stop step was already reached, so continuing must not add a step.
    EXPECT_EQ(sim.getDisplayTime(), stopAt);
    EXPECT_EQ(w.getRunControl().getStatus(), SIM_STOPPED);
    w.close();
  });
  EXPECT_EQ(status, 0);
}

// Closes the window while the run is paused and its end has not come. The simulation thread has to
// finish from the paused state, too, for startUp to return at all.
TEST_F(MainWindowStartupTest, ClosedWhilePausedEndsWithStatusZero)
{
  const int status = startUp({},
                             [](MainWindow& w)
                             {
    Simulation& sim = simulation(w);
    QTest::mouseClick(w.ui().pushButtonAnimation, Qt::LeftButton);
    // One displayed step shows that the run is really under way before it is paused.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.getDisplayTime() >= 1; }, 60000));
    QTest::mouseClick(w.ui().pushButtonAnimation, Qt::LeftButton);
    // The status must be paused at the moment of closing, otherwise the test would cover another
    // way out.
    EXPECT_EQ(w.getRunControl().getStatus(), SIM_PAUSED);
    w.close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(_end.windowBuilt);
  EXPECT_FALSE(_end.threadRanAtWindowEnd);
  EXPECT_TRUE(_end.displayLockFreeAtWindowEnd) << "the display lock is let go";
}

// The start-up's errors after its windows are built: each ends with status 1
// and its message, and (checked by startUp) with the windows and then the
// interface deleted and no widget left.
TEST_F(MainWindowStartupTest, EveryErrorAfterTheWindowsAreBuiltDeletesWhatTheStartUpMade)
{
  // Removes itself with its contents when the test ends, so it must outlive every start-up in the
  // loop below.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string garbage = dir.filePath("garbage.state").toStdString();
  // The unnamed stream closes at the end of this statement, so the text is in the file before the
  // start-up reads it.
  std::ofstream(garbage) << "not a saved state";
  const struct
  {
    // Options for one start-up and a part of the message it must print. /proc/sys serves as an
    // output directory that exists but in which no file can be created, so the failure comes from
    // opening the file.
    std::vector<std::string> options;
    const char* said;
  } cases[] = {
      {{"--recr", "2"}, "Fatal error"},
      {{"--recr", "5"}, "Invalid recruitment method: 5"},
      {{"--odesolver", "9"}, "Invalid ODE solver method: 9"},
      {{"--tgfbr-dynamics", "3"}, "Invalid TGFBR Dynamics settings: 3"},
      {{"--load-state", dir.filePath("none.state").toStdString()}, "does not exist."},
      {{"--load-state", garbage}, "*** ERROR: Cannot load saved state"},
      {{"--output", "/proc/sys", "--csv-interval", "1"}, "Cannot open stats output file"},
  };
  for (const auto& c : cases)
  {
    bool driven = false;
    // Capturing is begun and ended once a pass, so each message is looked for only in the output
    // of its own start-up.
    testing::internal::CaptureStderr();
    const int status = startUp(c.options, [&driven](MainWindow&) { driven = true; });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1) << c.said;
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    // The function handed over runs only in the event loop, so an untouched flag shows that the
    // loop was never entered.
    EXPECT_FALSE(driven) << c.said << ": no event loop";
    // Shows that the error came after the windows were made, which is the part of the start-up
    // this test is about.
    EXPECT_TRUE(_end.windowBuilt) << c.said;
  }
}

// Puts in a view refresh that throws and follows the error: the run stops, a message box appears,
// the same text goes to stderr and the program ends with status 1.
TEST_F(MainWindowStartupTest, AFailedViewRefreshStopsTheRunWithACriticalBox)
{
  // Declared outside the function so that the texts are still there after the window and its box
  // are gone.
  std::string boxTitle;
  std::string boxText;
  testing::internal::CaptureStderr();
  const int status = startUp({},
                             [&](MainWindow& w)
                             {
    Simulation& sim = simulation(w);
    // Takes the place of the refresh the program uses. Step 0 passes and step 1 throws, which is
    // why the message below names time step 1.
    w.getRunControl().setViewRefresh(
        [](int t)
        {
      if (t >= 1)
        throw std::runtime_error("the statistics panel cannot show this step");
    });
    bool answered = false;
    // Set up before the run starts: the box is modal and runs its own event loop, so it has to be
    // answered from inside that loop.
    whenModal(
        [&](QWidget* modal)
        {
      auto* box = qobject_cast<QMessageBox*>(modal);
      // Leaves only this inner function. The flag then stays false, and the wait below reports the
      // failure when its time is up.
      ASSERT_NE(box, nullptr);
      // The texts are copied before accept(), which closes the box.
      boxTitle = box->windowTitle().toStdString();
      boxText = box->text().toStdString();
      box->accept();
      answered = true;
    });
    QTest::mouseClick(w.ui().pushButtonAnimation, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 60000));
    EXPECT_TRUE(sim.hasFailed());
    EXPECT_EQ(w.getRunControl().getStatus(), SIM_STOPPED);
    EXPECT_EQ(title(w.getGLWindow()), "Visualization (stopped)");
    w.close();
  });
  const std::string err = testing::internal::GetCapturedStderr();
  // The window was closed in the ordinary way, yet the failed run still decides the exit status.
  EXPECT_EQ(status, 1);
  EXPECT_EQ(boxTitle, "Vantor");
  EXPECT_EQ(boxText, "*** ERROR: The run stopped after time step 1: the statistics panel cannot show this step");
  // The box and stderr carry the same message, the latter ended by a newline.
  EXPECT_NE(err.find(boxText + "\n"), std::string::npos) << err;
}

TEST_F(MainWindowStartupTest, ScriptModeShowsTheViewAloneAndEndsWithTheRun)
{
  // All five start out as the opposite of what is expected, so a function or signal handler that
  // never runs fails the test instead of passing it.
  bool mainShown = true;
  bool viewShown = false;
  int stoppedAt = -1;
  bool stoppingCriteriaEnabled = true;
  bool outputEnabled = true;
  const int status = startUp({"--script", "--timesteps", "3"},
                             [&](MainWindow& w)
                             {
    // Nothing here closes a window: the end of the run ends the loop. The values are therefore
    // taken in the status signal, while the window still exists. With the window as context, the
    // connection goes away together with it.
    QObject::connect(&w.getRunControl(), &RunControl::statusChanged, &w,
                     [&](SimStatus now)
                     {
      // Other status changes pass by; only the stop is of interest.
      if (now != SIM_STOPPED)
        return;
      stoppedAt = simulation(w).getDisplayTime();
      stoppingCriteriaEnabled = w.ui().groupBoxStoppingCriteria->isEnabled();
      outputEnabled = w.ui().groupBoxOutput->isEnabled();
    });
    mainShown = w.isVisible();
    // The view shown is the main window's, and the only one.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->windowTitle().startsWith("Visualization"))
      {
        // Any second visible window with such a title would differ from the main window's view and
        // fail here.
        EXPECT_EQ(top, w.getGLWindow());
        viewShown = true;
      }
    // The run is already going without a click on the run button.
    EXPECT_EQ(title(w.getGLWindow()), "Visualization (running)");
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(mainShown);
  EXPECT_TRUE(viewShown);
  EXPECT_EQ(stoppedAt, 3);
  EXPECT_FALSE(stoppingCriteriaEnabled);
  EXPECT_FALSE(outputEnabled);
}

// Closing the view ends a script run at once: status 0, and the statistics
// file holds whole rows up to where the run got.
TEST_F(MainWindowStartupTest, ClosingTheViewEndsAScriptRunWithItsFilesWhole)
{
  // The process id keeps test programs running at the same time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("yb-script-close-" + std::to_string(::getpid()));
  // An id can come round again, so leftovers of an earlier, broken-off test are cleared first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  int shownTime = -1;
  // With 28800 steps ahead the view is closed long before the run's own end, and a row is asked
  // for at every step.
  const int status = startUp({"--script", "--timesteps", "28800", "--csv-interval", "1", "--output", dir.string()},
                             [&](MainWindow& w)
                             {
    Simulation& sim = simulation(w);
    GLWindow* view = w.getGLWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.getDisplayTime() >= 3; }, 60000));
    // Noted just before closing, as the least number of rows the file must hold.
    shownTime = sim.getDisplayTime();
    view->close();
  });
  EXPECT_EQ(status, 0);
  std::ifstream in(dir / "seed5.csv");
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // back() needs at least one character, so an empty file ends the test here.
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back(), '\n') << "the last row is whole";
  std::istringstream lines(all);
  std::string header;
  std::getline(lines, header);
  // The header sets the measure: a row cut off in the middle would have fewer commas.
  const auto fields = std::count(header.begin(), header.end(), ',');
  int rows = 0;
  for (std::string line; std::getline(lines, line); ++rows)
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), fields) << "row " << rows;
  // More rows than shownTime are allowed, since the run may have stepped on before the close took
  // effect.
  EXPECT_GE(rows, shownTime) << "a row for each refreshed step";
  std::filesystem::remove_all(dir);
}

// The program itself on this test's X server.
TEST(MainWindowProgram, ScriptModeUnderTheDisplayExitsZero)
{
  const std::string dir = std::filesystem::temp_directory_path().string();
  RunEnvironment env;
  // The program runs as a process of its own and needs the display passed on to open its view
  // there.
  env.keepDisplay = true;
  const ProgramRun run = runProgram(YB_SIMULATOR_PATH, "simulator",
                                    {shippedParams, "--script", "--timesteps", "3", "--seed", "1"}, dir, env);
  // The program's stderr is printed on failure, as it is the only trace of what went wrong in the
  // other process.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Simulation grid size:   (100, 100)"), std::string::npos) << run.out;
}
}  // namespace
