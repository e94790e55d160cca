// Graph windows of the time-series store as a person uses them: opened from
// the store, curves picked by clicks on their legend entries, pictures saved
// through the save dialog.
#include "gui/graphcontroller.h"
#include "gui/common/graphviewer.h"
#include "model/stats/stats.h"
#include "tests/gui/dialogscript.h"
#include "tests/gui/guitest.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/statsfill.h"

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace
{
// Used both as the agent index in Stats and as the index of the curve in a viewer.
const std::size_t MTB = 5;  // "NrOfAgents.Mtb"

// The members are declared in the order they must be built, since _store is made from _stats, and
// they are destroyed in reverse. GuiTest::TearDown() runs before that, so the windows are closed
// while the store still exists, unless a test has reset it.
class GraphViewerTest : public GuiTest
{
protected:
  GraphViewerTest() : _params(), _stats(10, false, false, 10, 10), _store(new GraphController(_stats, 28800)) {}

  // Updates at steps first, first + step, ...: Mtb counts 100 + 10 k.
  void feed(int count, int first = 0, int step = 144)
  {
    // Every call starts again at k = 0, so a second feed begins at 100 again. With 144 steps to a
    // day, feed(4, 432) adds days 3 to 6 with the counts 100, 110, 120 and 130.
    for (int k = 0; k < count; ++k)
    {
      _stats.setNrOfAgents(MTB, 100 + 10 * k);
      // Stays below the Mtb counts, so a y axis that took in this hidden curve would reach down to
      // 50.
      _stats.setNrOfAgents(0, 50);
      _store->update(_stats, first + step * k);
    }
  }

  // The new viewer is the last in the store's list; the store owns it, so callers must not delete
  // it. The wait is only an EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  GraphViewer* open()
  {
    _store->showNewTimeGraph();
    GraphViewer* viewer = _store->getViewers().back();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer));
    settle();
    return viewer;
  }

  // Finds the label by the plot item's info, the key under which Qwt's legend keeps its widgets.
  // Gives null when the plot has no QwtLegend or the curve has no entry in it.
  static QwtLegendLabel* entry(GraphViewer& viewer, std::size_t curve)
  {
    auto* legend = qobject_cast<QwtLegend*>(viewer.getPlot()->legend());
    return legend ? qobject_cast<QwtLegendLabel*>(
                        legend->legendWidget(viewer.getPlot()->itemToInfo(viewer.getCurves()[curve])))
                  : nullptr;
  }

  // An ASSERT here ends only this helper, not the test that called it. settle() lets work queued
  // by the click run before the caller looks at the curve.
  static void clickEntry(GraphViewer& viewer, std::size_t curve)
  {
    QwtLegendLabel* label = entry(viewer, curve);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->isVisible());
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(label->width() / 2, label->height() / 2));
    settle();
  }

  // In days, as the curves' x values are. normalized() puts the smaller end first, so an inverted
  // scale compares the same.
  static QwtInterval xRange(const GraphViewer& viewer)
  {
    return viewer.getPlot()->axisScaleDiv(QwtPlot::xBottom).interval().normalized();
  }

  statsfill::ParameterSet _params;
  Stats _stats;
  std::unique_ptr<GraphController> _store;
};

TEST_F(GraphViewerTest, WindowIsTheDesignedOne)
{
  GraphViewer* viewer = open();
  EXPECT_EQ(viewer->objectName(), "GraphViewer");
  EXPECT_EQ(viewer->size(), QSize(640, 480));
  EXPECT_EQ(viewer->windowTitle(), "Statistics Time Series Graph");
  auto* save = child<QAction>(*viewer, "actionSave");
  auto* legend = child<QAction>(*viewer, "actionShow_Legend");
  auto* bar = child<QToolBar>(*viewer, "toolBar");
  // child() only records a failure and returns null, so the test must stop here before the
  // pointers are used.
  ASSERT_TRUE(save && legend && bar);
  EXPECT_EQ(save->text(), "Save");
  EXPECT_EQ(save->toolTip(), "Save Plot");
  EXPECT_EQ(legend->text(), "Legend");
  EXPECT_TRUE(legend->isCheckable());
  EXPECT_TRUE(legend->isChecked());
  EXPECT_FALSE(legend->isEnabled());
  EXPECT_EQ(bar->actions(), (QList<QAction*>{save, legend}));
  EXPECT_FALSE(bar->isMovable());
  EXPECT_FALSE(bar->isFloatable());
  EXPECT_EQ(viewer->toolBarArea(bar), Qt::TopToolBarArea);
  EXPECT_EQ(viewer->centralWidget(), viewer->getPlot());
  EXPECT_EQ(viewer->getPlot()->objectName(), "centralwidget");
  EXPECT_EQ(viewer->getPlot()->axisTitle(QwtPlot::xBottom).text(), "Time, t, in days");
  EXPECT_TRUE(viewer->getPlot()->axisTitle(QwtPlot::yLeft).isEmpty());
  EXPECT_TRUE(viewer->getPlot()->title().isEmpty());

  // The disabled "Legend" button takes no click and changes nothing.
  QTest::mouseClick(bar->widgetForAction(legend), Qt::LeftButton);
  settle();
  EXPECT_TRUE(legend->isChecked());
  EXPECT_TRUE(entry(*viewer, MTB)->isVisible());
}

TEST_F(GraphViewerTest, LegendClicksShowAndHideOneCurve)
{
  feed(3);
  GraphViewer* viewer = open();
  ASSERT_EQ(viewer->getCurves().size(), 556u);
  for (std::size_t i = 0; i < viewer->getCurves().size(); ++i)
  {
    const QwtPlotCurve* curve = viewer->getCurves()[i];
    // A hidden curve must also be out of the auto scale, or it would stretch the axes unseen.
    ASSERT_FALSE(curve->isVisible()) << i;
    ASSERT_FALSE(curve->testItemAttribute(QwtPlotItem::AutoScale)) << i;
    ASSERT_EQ(curve->title().text(), _store->getNames()[i]);
    QwtLegendLabel* label = entry(*viewer, i);
    ASSERT_NE(label, nullptr) << i;
    ASSERT_EQ(label->itemMode(), QwtLegendData::Checkable);
    ASSERT_FALSE(label->isChecked()) << i;
  }
  // The pens repeat after twelve curves: 12 has the colour of 0 again, while 11 still has its own.
  EXPECT_EQ(viewer->getCurves()[0]->pen().color(), QColor(Qt::black));
  EXPECT_EQ(viewer->getCurves()[12]->pen().color(), QColor(Qt::black));
  EXPECT_EQ(viewer->getCurves()[1]->pen().color(), QColor(Qt::red));
  EXPECT_EQ(viewer->getCurves()[11]->pen().color(), QColor(Qt::darkYellow));

  QwtPlotCurve* mtb = viewer->getCurves()[MTB];
  EXPECT_EQ(mtb->title().text(), "NrOfAgents.Mtb");
  EXPECT_EQ(mtb->pen().color(), QColor(Qt::blue));
  clickEntry(*viewer, MTB);
  EXPECT_TRUE(mtb->isVisible());
  EXPECT_TRUE(mtb->testItemAttribute(QwtPlotItem::AutoScale));
  EXPECT_TRUE(entry(*viewer, MTB)->isChecked());
  const QwtInterval y = viewer->getPlot()->axisScaleDiv(QwtPlot::yLeft).interval().normalized();
  // The Mtb counts are 100, 110 and 120, so the axis must cover that span yet start above the 50
  // of the hidden curve.
  EXPECT_LE(y.minValue(), 100.0);
  EXPECT_GE(y.maxValue(), 120.0);
  EXPECT_GT(y.minValue(), 50.0) << "the y axis is not scaled to the visible curve alone";
  EXPECT_EQ(xRange(*viewer), QwtInterval(0.0, 2.0));

  // A second click must undo all three: the curve, its part in the auto scale and the check mark.
  clickEntry(*viewer, MTB);
  EXPECT_FALSE(mtb->isVisible());
  EXPECT_FALSE(mtb->testItemAttribute(QwtPlotItem::AutoScale));
  EXPECT_FALSE(entry(*viewer, MTB)->isChecked());
}

TEST_F(GraphViewerTest, StoreOpensRedrawsAndDeletesItsViewers)
{
  GraphViewer* early = open();
  EXPECT_TRUE(early->getPlot()->axisAutoScale(QwtPlot::xBottom)) << "an empty store's viewer was replotted";
  EXPECT_EQ(early->getCurves()[MTB]->dataSize(), 0u);

  feed(1, 288);
  EXPECT_EQ(xRange(*early), QwtInterval(2.0, 2.0)) << "one time entry gives a scale from that day to itself";
  // Adds steps 432 to 864, days 3 to 6, to the one entry at day 2: five samples in all.
  feed(4, 432);
  GraphViewer* late = open();
  EXPECT_EQ(late->getCurves()[MTB]->dataSize(), 5u);
  EXPECT_EQ(xRange(*late), QwtInterval(2.0, 6.0));

  // Step 1440 is day 10. The sixth sample has the value 100 because each feed counts from 100
  // again; both viewers must show it, though one was opened before the first data and one after.
  feed(1, 1440);
  for (GraphViewer* viewer : {early, late})
  {
    EXPECT_EQ(xRange(*viewer), QwtInterval(2.0, 10.0));
    EXPECT_EQ(viewer->getCurves()[MTB]->sample(5), QPointF(10.0, 100.0));
  }

  QPointer<GraphViewer> closed(early);
  QWidget foreign;
  _store->closeGraph(&foreign);
  EXPECT_EQ(_store->getViewers().size(), 2);
  early->close();
  EXPECT_EQ(_store->getViewers(), (QList<GraphViewer*>{late}));
  EXPECT_FALSE(closed.isNull()) << "deleted at once, not later";
  // Deferred deletions wait for a return to the event loop, which the test body does not make, so
  // they are sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  // The closed viewer is gone by now, so the store must update only the one still listed. Step
  // 1584 is day 11.
  feed(1, 1584);
  EXPECT_EQ(xRange(*late), QwtInterval(2.0, 11.0));
}

TEST_F(GraphViewerTest, StoreDeletesItsOpenViewersAtOnce)
{
  feed(2);
  QPointer<GraphViewer> a(open());
  QPointer<GraphViewer> b(open());
  // No events run between the reset and the checks, so a deleteLater() would not pass here.
  _store.reset();
  EXPECT_TRUE(a.isNull());
  EXPECT_TRUE(b.isNull());
}

TEST_F(GraphViewerTest, PictureIsTheFixedSizeAndShowsTheCurve)
{
  feed(20);
  GraphViewer* viewer = open();
  clickEntry(*viewer, MTB);
  // A size unlike the picture's, so 640 x 480 cannot come from the window's own.
  viewer->resize(900, 360);
  settle();
  saveScreenshot(viewer->grab().toImage(), "graphviewer-window");

  QTemporaryDir dir;
  const QString path = dir.filePath("plot.png");
  // Set up first, since trigger() does not return until the dialog is closed.
  whenModal(
      [&path](QWidget* dialog)
      {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->windowTitle(), "Save As");
    typeFileName(files, path);
    // accept() is protected in QFileDialog but public in QDialog, hence the cast.
    static_cast<QDialog*>(files)->accept();
  });
  child<QAction>(*viewer, "actionSave")->trigger();
  QImage picture(path);
  ASSERT_FALSE(picture.isNull()) << "no picture at " << path.toStdString();
  saveScreenshot(picture, "graphviewer-picture");
  EXPECT_EQ(picture.size(), QSize(640, 480));
  // The curve is blue; the legend would show the red and green marks of
  // the entries after the first.
  int blue = 0;
  int redOrGreen = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
    {
      const QColor c = picture.pixelColor(x, y);
      // Each condition adds 0 or 1. Pure blue (0, 0, 255) counts in the first sum only; white and
      // black count in neither.
      blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
      redOrGreen += (c.red() > 200 || c.green() > 200) && c.blue() < 60;
    }
  EXPECT_GT(blue, 200) << "the shown curve is not drawn";
  EXPECT_EQ(redOrGreen, 0) << "the legend is drawn";
}

TEST_F(GraphViewerTest, CancelledOrFailedSaveWritesNothing)
{
  feed(2);
  GraphViewer* viewer = open();
  QTemporaryDir dir;
  const QString workingDir = QDir::currentPath();
  // A picture written under a relative name would land in this empty folder and be seen by the
  // check below.
  QDir::setCurrent(dir.path());
  whenModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
  testing::internal::CaptureStderr();
  child<QAction>(*viewer, "actionSave")->trigger();
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("Failed"), std::string::npos);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  QDir::setCurrent(workingDir);

  // A failure is shown to the person who asked, with the system's reason.
  const QString bad = dir.filePath("missing/plot.png");
  const std::string line = "Failed to save picture '" + bad.toStdString() + "': No such file or directory.";
  DialogScript dialogs;
  dialogs.chooseFile(bad);
  testing::internal::CaptureStderr();
  child<QAction>(*viewer, "actionSave")->trigger();
  EXPECT_NE(testing::internal::GetCapturedStderr().find(line + "\n"), std::string::npos);
  ASSERT_EQ(dialogs.boxes().size(), 1u);
  EXPECT_EQ(dialogs.boxes()[0].title, "Vantor");
  EXPECT_EQ(dialogs.boxes()[0].text.toStdString(), line);
  EXPECT_EQ(dialogs.boxes()[0].buttons, static_cast<int>(QMessageBox::Ok));
}

// The name chosen in the dialog: a picture format's suffix decides the
// format, any other name gets ".png" (a name without one used to write
// nothing). On a full disk no file is left, whole or cut, and a box says why.
TEST_F(GraphViewerTest, SavedUnderItsSuffixOrPngAndNeverLeftCut)
{
  feed(3);
  GraphViewer* viewer = open();
  clickEntry(*viewer, MTB);
  QTemporaryDir dir;
  const struct
  {
    const char* chosen;
    const char* written;
    const char* format;
  } names[] = {{"plot", "plot.png", "png"}, {"plot.jpg", "plot.jpg", "jpeg"}, {"plot.data", "plot.data.png", "png"}};
  for (const auto& n : names)
  {
    // A new script for each name, so boxes() holds only what this save brought up.
    DialogScript dialogs;
    dialogs.chooseFile(dir.filePath(n.chosen));
    child<QAction>(*viewer, "actionSave")->trigger();
    EXPECT_TRUE(dialogs.boxes().empty()) << n.chosen;
    QImageReader reader(dir.filePath(n.written));
    EXPECT_EQ(reader.format().toStdString(), n.format) << n.chosen;
    EXPECT_EQ(reader.read().size(), QSize(640, 480)) << n.chosen;
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);

  const QString full = dir.filePath("full");
  {
    DialogScript dialogs;
    dialogs.chooseFile(full);
    // Made just before the save and gone at the end of the block, so that the save is what meets
    // the limit.
    const FileSizeLimit limit(64);
    child<QAction>(*viewer, "actionSave")->trigger();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "Failed to save picture '" + full + ".png': File too large.");
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3) << "a cut picture or a temporary was left";
}

// A name chosen without a suffix is written with ".png": the dialog asks
// before replacing that file, as it does for a name typed whole.
TEST_F(GraphViewerTest, ANameWithoutASuffixAsksBeforeReplacingItsPicture)
{
  feed(3);
  GraphViewer* viewer = open();
  QTemporaryDir dir;
  const std::vector<DialogScript::Box> boxes =
      saveOverEarlierFile(*child<QAction>(*viewer, "actionSave"), dir.filePath("plot"), dir.filePath("plot.png"));
  // Exactly one box: the question about replacing, with no failure box after it.
  ASSERT_EQ(boxes.size(), 1u) << "replaced without asking";
  EXPECT_EQ(boxes[0].title, "Save As");
  EXPECT_EQ(boxes[0].text, "plot.png already exists.\nDo you want to replace it?");
  // Told to replace it, the save writes the picture there and nowhere else.
  EXPECT_EQ(QImage(dir.filePath("plot.png"), "PNG").size(), QSize(640, 480));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"plot.png"});
}
}  // namespace
