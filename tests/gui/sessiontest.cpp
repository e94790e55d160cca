/*
 * Drives the program's windows with simulated clicks and keys and compares what they show with
 * texts, colours and frames worked out independently. runWholeSession hands runSession to the
 * start-up as its drive; runSession leaves the saved step and the last shown step in _savedAt and
 * _lastShown, and once the start-up has returned, runWholeSession works out from them which steps
 * the CSV file must hold. The parameter instance is shared by the whole process, so the
 * constructor copies it, startUpOn replaces it and the destructor puts it back. Several helpers
 * read private members of the windows, so changes there reach this code.
 */
#include "tests/gui/sessiontest.h"

#include "app/run/maininterface.h"
#include "app/run/runcontrol.h"
#include "app/run/simulation.h"
#include "gui/graphcontroller.h"
#include "gui/common/graphviewer.h"
#include "gui/statwidget.h"
#include "model/core/edition.h"
#include "model/params/params.h"
#include "model/params/zereparam.h"
#include "tests/gui/dialogscript.h"
#include "vis/common/colormap.h"
#include "vis/common/glwidget.h"
#include "vis/glwindow.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolBox>
#include <QTreeWidget>

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace
{
// Five decimals in fixed notation, so -2.5 gives "-2.50000". The texts are compared as strings, so
// this format has to stay the one the view's labels use.
QString labelText(float value)
{
  return QString::number(static_cast<double>(value), 'f', 5);
}

// Replaces a spin box's text by typing, as a person does, and confirms it.
void typeInto(QAbstractSpinBox* box, const QString& text)
{
  box->setFocus();
  // Selecting the whole text first makes the typed characters replace the old number instead of
  // being inserted into it.
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
}

// The samples of the graphs in order of time: each later than the one before.
::testing::AssertionResult oneHistory(const GraphController& graphs)
{
  // None or one sample passes. The negated comparison also fails on equal days and on a day that
  // is not a number, which a plain "less than" test would let through.
  for (std::size_t k = 1; k < graphs.getCount(); ++k)
    if (!(graphs.getDay(k) > graphs.getDay(k - 1)))
      return ::testing::AssertionFailure()
             << "sample " << k << " at day " << graphs.getDay(k) << " follows day " << graphs.getDay(k - 1);
  return ::testing::AssertionSuccess();
}
}  // namespace

// The size given to the new Params only serves to build the holder; the assignment in the body
// then overwrites it with the values of the shared instance.
SessionTest::SessionTest() : _saved(std::make_unique<Params>(Pos2D(100, 100)))
{
  *_saved = *ZereParam::getInstance(Pos2D(100, 100));
}

// Writes the values back into the same shared instance, also after a failed test, so that the next
// test does not inherit the small grid.
SessionTest::~SessionTest()
{
  *ZereParam::getInstance() = *_saved;
}

int SessionTest::startUpOn(int side, std::vector<std::string> options, const std::function<void(MainWindow&)>& drive)
{
  *ZereParam::getInstance() = Params(Pos2D(side, side));
  // Put in front of the caller's options: for side 20 they begin with "--dim", "20". The shared
  // instance has to have this size already, since startUp reads the command line next.
  options.insert(options.begin(), {"--dim", std::to_string(side)});
  return startUp(options, drive);
}

QImage SessionTest::colourBar(GLWindow& view)
{
  // The bar paints itself alone: its own grab, whatever window lies over it.
  return view._ui.colorMapWidget->grab().toImage();
}

QImage SessionTest::viewOnScreen(GLWindow& view)
{
  // The picture is taken from the screen, so a window lying over the view would be in it. Raising
  // comes first, and settling lets it take effect before the grab.
  view.raise();
  settle();
  return onScreen(&view);
}

::testing::AssertionResult SessionTest::barShowsMap(const QImage& bar, const ColorMap& map)
{
  // Samples five columns at mid-height and compares each with the colour the map gives for that
  // column's bin. A bar under 10 pixels is refused, as its first sample column would be 0.
  const int bins = map._bins;
  if (bins < 1 || bar.width() < 10)
    return ::testing::AssertionFailure() << bins << " bins on a bar " << bar.width() << " wide";
  // Columns well inside their bins: neighbours differ by little anyway.
  for (int column :
       {bar.width() / 10, bar.width() * 3 / 10, bar.width() / 2, bar.width() * 7 / 10, bar.width() * 9 / 10})
  {
    // Integer division: on a bar 200 wide with 10 bins, columns 20, 60, 100, 140 and 180 fall into
    // bins 1, 3, 5, 7 and 9. A column is below the width, so the bin stays below bins.
    const int bin = column * bins / bar.width();
    float r, g, b;
    // The value is the bin's lower edge; the epsilon lifts it just over that edge, so that
    // rounding in the quotient does not select the bin below.
    map.map(static_cast<float>(bin) / static_cast<float>(bins) + std::numeric_limits<float>::epsilon(), r, g, b);
    const QColor expected = QColor::fromRgbF(r, g, b);
    ::testing::AssertionResult near =
        pixelNear(bar, column, bar.height() / 2, expected.red(), expected.green(), expected.blue(), 8);
    if (!near)
      return near << " (bin " << bin << " of " << bins << ")";
  }
  return ::testing::AssertionSuccess();
}

std::string SessionTest::legendLabels(GLWindow& view)
{
  return QStringList{view._ui.labelLegend1->text(), view._ui.labelLegend2->text(), view._ui.labelLegend3->text(),
                     view._ui.labelLegend4->text(), view._ui.labelLegend5->text()}
      .join(' ')
      .toStdString();
}

std::string SessionTest::legendOf(double min, double max)
{
  const float low = static_cast<float>(min);
  const float high = static_cast<float>(max);
  const float d = high - low;
  QStringList texts;
  for (double c : {1.0, 0.75, 0.5, 0.25, 0.0})
    texts << labelText(c == 1.0 ? high : c == 0.0 ? low : static_cast<float>(low + c * d));
  return texts.join(' ').toStdString();
}

std::vector<std::string> SessionTest::statisticsTexts(MainWindow& w)
{
  std::vector<std::string> texts;
  // A missing panel or tree gives one telling text instead of an empty list, so a failed
  // comparison says what was wrong. The tree has two levels: groups at the top, rows of name and
  // value as their children.
  const auto* panel = w.ui().tabStatistics->findChild<StatWidget*>();
  const auto* tree = panel ? panel->findChild<QTreeWidget*>("treeWidget") : nullptr;
  if (!tree)
    return {"no statistics panel"};
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
  {
    const QTreeWidgetItem* group = tree->topLevelItem(i);
    for (int j = 0; j < group->childCount(); ++j)
    {
      // The wall time of a step is the machine's, not the model's: a state
      // does not carry it.
      if (group->child(j)->text(0) == "TimePerStep")
        continue;
      texts.push_back((group->child(j)->text(0) + ": " + group->child(j)->text(1)).toStdString());
    }
  }
  return texts;
}

::testing::AssertionResult SessionTest::sameImage(const QImage& a, const QImage& b)
{
  // The sizes must agree before the loop, which reads both images at the coordinates of the first.
  // All pixels are gone through even after a difference, so that the failure tells how many
  // differ.
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << "sizes " << a.width() << " x " << a.height() << " and " << b.width()
                                         << " x " << b.height();
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  if (differing == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " of " << a.width() * a.height() << " pixels differ";
}

QImage SessionTest::viewFrame(GLWindow& view)
{
  // The setting is put back as it was found, not simply switched on, so a caller that had the time
  // text off keeps it off.
  const bool time = view._printTime;
  view.setPrintTime(false);
  const QImage frame = view.grabFrameBuffer();
  view.setPrintTime(time);
  return frame;
}

// For a frame 600 wide this cuts columns 400 to 599 and rows 26 to 45: 14 rows above the baseline
// at row 40 and 5 below it.
QImage SessionTest::outcomeBand(const QImage& frame)
{
  // The text's baseline is 40 pixels down, 200 from the right edge.
  return frame.copy(QRect(frame.width() - 200, 26, 200, 20));
}

// Makes a reference picture with the view's own drawing code, so no font or position has to be
// imitated. The view's real statuses are put back before returning, or later frames would show the
// borrowed ones.
QImage SessionTest::outcomeBandWith(GLWindow& view, YbStatus first, YbStatus second)
{
  const YbStatus shown[2] = {view._outcomeStatus[0], view._outcomeStatus[1]};
  view._outcomeStatus[0] = first;
  view._outcomeStatus[1] = second;
  const QImage band = outcomeBand(viewFrame(view));
  view._outcomeStatus[0] = shown[0];
  view._outcomeStatus[1] = shown[1];
  return band;
}

void SessionTest::press(MainWindow& w, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
  w.raise();
  w.activateWindow();
  // A failed ASSERT only leaves this helper, not its caller. Callers that must stop too wrap the
  // call in ASSERT_NO_FATAL_FAILURE; the same holds for runUntil.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, key, modifiers);
}

// The one button both starts and pauses, so the run must be standing still on entry. The shown
// step may already be past step when the wait ends, so callers read getDisplayTime afterwards
// instead of relying on step. Without pause the run is still going on return.
void SessionTest::runUntil(MainWindow& w, int step, bool pause)
{
  Simulation& sim = simulation(w);
  QTest::mouseClick(w.ui().pushButtonAnimation, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim.getDisplayTime() >= step; }, 60000));
  if (!pause)
    return;
  QTest::mouseClick(w.ui().pushButtonAnimation, Qt::LeftButton);
  ASSERT_EQ(w.getRunControl().getStatus(), SIM_PAUSED);
  settle();
}

// Goes one entry per key press, so the entries on the way are selected too. The loops end only
// when index is reached: it must be a position the arrow keys can get to.
void SessionTest::chooseByKeys(QComboBox* combo, int index)
{
  combo->setFocus();
  while (combo->currentIndex() < index)
    QTest::keyClick(combo, Qt::Key_Down);
  while (combo->currentIndex() > index)
    QTest::keyClick(combo, Qt::Key_Up);
}

// Runs inside the program's event loop, and each part builds on the state the one before left. In
// particular, the run is unstarted or paused before each runUntil.
void SessionTest::runSession(MainWindow& w)
{
  Ui_MainWindowClass& ui = w.ui();
  Simulation& sim = simulation(w);
  MainInterface& layers = *w.getInterface();
  GLWindow& view = *w.getGLWindow();
  const QString edition = QString::fromLatin1(LEGACY_EDITION ? "legacy-" : "");
  // Start-up has shown both windows.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  ui.toolBoxSimulation->setCurrentIndex(0);
  settle();
  QTest::mouseClick(ui.newGraphWindowButton, Qt::LeftButton);
  ASSERT_EQ(w.getGraphController()->getViewers().size(), 1);
  const GraphController& graphs = *w.getGraphController();
  GraphViewer& graph = *graphs.getViewers().front();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
  // Side by side, so that the screen shows each window whole.
  view.move(0, 0);
  w.move(view.frameGeometry().right() + 10, 0);
  graph.move(0, view.frameGeometry().bottom() + 10);
  // The first curve shown (the macrophages), by a click on its legend entry.
  auto* legend = qobject_cast<QwtLegend*>(graph.getPlot()->legend());
  ASSERT_NE(legend, nullptr);
  // The legend finds its entries by a key, not by the curve itself; itemToInfo turns the curve
  // into that key.
  auto* entry = qobject_cast<QwtLegendLabel*>(legend->legendWidget(graph.getPlot()->itemToInfo(graph.getCurves()[0])));
  ASSERT_NE(entry, nullptr);
  QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, QPoint(entry->width() / 2, entry->height() / 2));
  ui.toolBoxVisualization->setCurrentWidget(ui.tabColorMapping);
  settle();

  // The bar shows the smoke's map from the start, and another map once chosen.
  const QImage startBar = colourBar(view);
  saveScreenshot(viewOnScreen(view), "session-" + edition + "start");
  EXPECT_TRUE(barShowsMap(startBar, *layers.getSmokeColorMap())) << "the colour bar at the start";
  const int fire = ui.comboBoxScalarColoring->findText("Fire");
  // The choice must differ from the present map, or the bar would have no change to show: Fire,
  // unless Fire is already chosen, then entry 0.
  const int other = ui.comboBoxScalarColoring->currentIndex() == fire ? 0 : fire;
  chooseByKeys(ui.comboBoxScalarColoring, other);
  settle();
  ASSERT_EQ(layers.getSmokeColorMap()->getType(), other);
  const QImage otherBar = colourBar(view);
  EXPECT_FALSE(sameImage(otherBar, startBar)) << "a map change changes the bar";
  EXPECT_TRUE(barShowsMap(otherBar, *layers.getSmokeColorMap())) << "the bar after the map change";

  // Real-time scaling: the labels show the grid's range, at once and after
  // each refresh.
  const ScalarGrid& grid = layers._scalarSmokeGrid;
  ui.comboBoxSmokeDataset->setCurrentIndex(ui.comboBoxSmokeDataset->findText("Cell Density"));
  chooseByKeys(ui.comboBoxMappingMethod, 1);
  // With an empty range all five labels would read the same, and the comparisons below would prove
  // little.
  ASSERT_LT(grid._min, grid._max) << "the cell density has a range at the start";
  EXPECT_EQ(legendLabels(view), legendOf(grid._min, grid._max)) << "scaling shows the grid's range";
  // Paused before comparing, so that the range does not move on between reading the labels and
  // reading the grid.
  ASSERT_NO_FATAL_FAILURE(runUntil(w, 3, true));
  EXPECT_EQ(legendLabels(view), legendOf(grid._min, grid._max)) << "each refresh's range";
  EXPECT_EQ(legendLabels(view), legendOf(ui.doubleSpinBoxMin->value(), ui.doubleSpinBoxMax->value()));

  // Clamping: the typed range, then Rescale takes the grid's.
  chooseByKeys(ui.comboBoxMappingMethod, 0);
  typeInto(ui.doubleSpinBoxMin, "-2.5");
  typeInto(ui.doubleSpinBoxMax, "40");
  EXPECT_EQ(legendLabels(view), legendOf(-2.5, 40));
  QTest::mouseClick(ui.pushButtonRescale, Qt::LeftButton);
  EXPECT_EQ(legendLabels(view), legendOf(grid._min, grid._max)) << "Rescale shows the grid's range";
  settle();
  saveScreenshot(viewOnScreen(view), "session-" + edition + "rescaled");

  // No outcome test was asked for: the view says so.
  for (int k = 0; k < 2; ++k)
    EXPECT_EQ(view._outcomeStatus[k], YB_NONE) << k;
  const QImage outcome = outcomeBand(viewFrame(view));
  EXPECT_TRUE(view._ui.glWidget->frameTexts().contains("None, None"))
      << view._ui.glWidget->frameTexts().join(" | ").toStdString();
  EXPECT_TRUE(sameImage(outcome, outcomeBandWith(view, YB_NONE, YB_NONE))) << "the view reads None, None";
  // The counter-check: if the band missed the text, any two statuses would give the same picture
  // and the comparison above would pass for nothing.
  EXPECT_FALSE(sameImage(outcome, outcomeBandWith(view, YB_CONTAINMENT, YB_CONTAINMENT)));

  // A state saved while the run goes on: paused there.
  ASSERT_NO_FATAL_FAILURE(runUntil(w, sim.getDisplayTime() + 2, false));
  {
    DialogScript dialogs;
    // Chosen before the key press that brings up the dialog. The name has no ending here, while
    // the load below asks for session.state.gz, so saving is expected to add it.
    dialogs.chooseFile(path("session"));
    ASSERT_NO_FATAL_FAILURE(press(w, Qt::Key_S, Qt::ControlModifier));
    EXPECT_TRUE(dialogs.boxes().empty());
  }
  ASSERT_EQ(w.getRunControl().getStatus(), SIM_PAUSED);
  // The step, the statistics, the frame and the sample count are read only once the run stands
  // still, so that they all belong to the same step.
  settle();
  const int savedAt = sim.getDisplayTime();
  _savedAt = savedAt;
  const std::vector<std::string> savedStatistics = statisticsTexts(w);
  const QImage savedFrame = viewFrame(view);
  // The graphs count in days of 144 steps: step 72 is day 0.5.
  ASSERT_NEAR(graphs.getDay(graphs.getCount() - 1), savedAt / 144.0, 1e-12);
  const std::size_t samplesAtSave = graphs.getCount();

  // Loaded while the run goes on: the windows show the loaded step before
  // anyone continues, and the graphs go on from it.
  ASSERT_NO_FATAL_FAILURE(runUntil(w, savedAt + 3, false));
  {
    DialogScript dialogs;
    dialogs.chooseFile(path("session.state.gz"));
    ASSERT_NO_FATAL_FAILURE(press(w, Qt::Key_L, Qt::ControlModifier));
    EXPECT_TRUE(dialogs.boxes().empty());
  }
  EXPECT_EQ(w.getRunControl().getStatus(), SIM_PAUSED);
  EXPECT_EQ(ui.pushButtonAnimation->text().toStdString(), "Continue simulation");
  EXPECT_EQ(sim.getDisplayTime(), savedAt) << "the view's time is the loaded step's";
  EXPECT_EQ(statisticsTexts(w), savedStatistics) << "the panel shows the loaded step";
  EXPECT_TRUE(sameImage(viewFrame(view), savedFrame)) << "the view shows the loaded step";
  EXPECT_EQ(graphs.getCount(), samplesAtSave);
  EXPECT_NEAR(graphs.getDay(graphs.getCount() - 1), savedAt / 144.0, 1e-12);
  EXPECT_TRUE(oneHistory(graphs));
  settle();
  saveScreenshot(viewOnScreen(view), "session-" + edition + "loaded");
  saveScreenshot(graph.grab().toImage(), "session-" + edition + "graph-loaded");

  // Continued, it goes on from the loaded step.
  ASSERT_NO_FATAL_FAILURE(runUntil(w, savedAt + 2, true));
  EXPECT_GT(sim.getDisplayTime(), savedAt);
  _lastShown = sim.getDisplayTime();
  EXPECT_TRUE(oneHistory(graphs));
  EXPECT_TRUE(barShowsMap(colourBar(view), *layers.getSmokeColorMap())) << "the bar at the end";
  saveScreenshot(graph.grab().toImage(), "session-" + edition + "graph-end");
}

void SessionTest::runWholeSession()
{
  ASSERT_TRUE(_dir.isValid());
  ASSERT_TRUE(QDir().mkpath(path("out")));
  const int status = startUpOn(20, {"--output", path("out").toStdString(), "--csv-interval", "1"},
                               [this](MainWindow& w)
                               {
    runSession(w);
    w.close();
  });
  EXPECT_EQ(status, 0);
  // A session cut short by a failure leaves _lastShown at -1, so the check of the rows is not
  // reached.
  ASSERT_GT(_lastShown, _savedAt);

  // The 5 is the seed that startUp adds when the options name none.
  QFile csv(path("out/seed5.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly | QIODevice::Text));
  std::vector<int> steps;
  csv.readLine();
  while (!csv.atEnd())
    steps.push_back(QString::fromLatin1(csv.readLine()).section(',', 0, 0).toInt());
  // Finds the last row before the steps go back. Saved at 5, run on to 8, loaded and continued to
  // 7, the file reads 1 to 8, then 5, 6, 7: back points at the 8, and expected is filled with 1 to
  // 8 and then 5 to 7.
  const auto back = std::adjacent_find(steps.begin(), steps.end(), [](int a, int b) { return b <= a; });
  ASSERT_NE(back, steps.end()) << "the rows go back to the loaded step";
  // The edition's first row on (the legacy edition writes none for step 0).
  std::vector<int> expected(static_cast<std::size_t>(*back - steps.front() + 1));
  std::iota(expected.begin(), expected.end(), steps.front());
  for (int step = _savedAt; step <= _lastShown; ++step)
    expected.push_back(step);
  EXPECT_EQ(steps, expected);
}
