// The visualisation window: its form, labels, texts over the view, full
// screen and the "Agent Information" window.
#include "tests/gui/viewtest.h"

#include "ui_glwindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QWheelEvent>

namespace
{
using GLWindowTest = ViewTest;

// A missing label gives a text such as "(no labelLegend5)" instead of a null pointer, so the
// comparison fails and names the label.
QString labelText(const GLWindow& w, const char* name)
{
  const QLabel* label = w.findChild<QLabel*>(name);
  return label ? label->text() : QString("(no %1)").arg(name);
}
}  // namespace

// Sets the form up on a bare QWidget, so these values come from the form and not from GLWindow's
// own code.
TEST_F(GLWindowTest, TheFormAlone)
{
  QWidget form;
  Ui_GLWindowClass ui;
  ui.setupUi(&form);
  EXPECT_EQ(form.size(), QSize(532, 656));
  EXPECT_EQ(form.objectName(), "GLWindowClass");
  EXPECT_EQ(form.windowTitle(), "Visualization");
}

TEST_F(GLWindowTest, LabelsOfTheColourBar)
{
  GLWindow& w = window();
  // Label 1 shows the maximum and label 5 the minimum; start pairs with names by index, so its
  // values are out of order too.
  const char* names[] = {"labelLegend5", "labelLegend3", "labelLegend1", "labelLegend4", "labelLegend2"};
  const char* start[] = {"0.00000", "0.50000", "1.00000", "0.25000", "0.75000"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(labelText(w, names[i]), start[i]);
  // Each label lies a quarter of the range below the one before: -1 to 3 gives 3, 2, 1, 0, -1. The
  // last case passes a minimum above the maximum; the labels then run the other way and the two
  // are not swapped.
  const struct
  {
    float min, max;
    const char* texts[5];  // labelLegend1 to 5
  } cases[] = {{2, 4, {"4.00000", "3.50000", "3.00000", "2.50000", "2.00000"}},
               {-1, 3, {"3.00000", "2.00000", "1.00000", "0.00000", "-1.00000"}},
               {0, 0.1f, {"0.10000", "0.07500", "0.05000", "0.02500", "0.00000"}},
               {1, 0, {"0.00000", "0.25000", "0.50000", "0.75000", "1.00000"}}};
  for (const auto& c : cases)
  {
    w.updateColorMapLabels(c.min, c.max);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(labelText(w, QString("labelLegend%1").arg(i + 1).toLatin1().constData()), c.texts[i])
          << c.min << " to " << c.max;
  }
}

TEST_F(GLWindowTest, TextsOverTheView)
{
  // 145 steps of ten minutes are 1450 minutes, shown as 001d00h10m; 3723000 ms are 1 h 2 min 3 s.
  _scene->_timeStep = 145;
  _scene->_elapsedMs = 3723000;
  GLWindow& w = window();
  showAndExpose(w);
  QImage grab = frame();
  QStringList texts = w._ui.glWidget->frameTexts();
  EXPECT_EQ(texts, QStringList({"01h02m03s - 001d00h10m", "None, None", "600 um"}));
  w._outcomeStatus[0] = YB_CONTAINMENT;
  w._outcomeStatus[1] = YB_DISSEMINATION;
  // A new frame is drawn after each change, before its texts are read.
  grab = frame();
  EXPECT_TRUE(w._ui.glWidget->frameTexts().contains("Containment, Dissemination"));
  w._outcomeStatus[1] = static_cast<YbStatus>(9);  // no name, the separator stays
  grab = frame();
  EXPECT_TRUE(w._ui.glWidget->frameTexts().contains("Containment, "));
  // One notch brings the eye from 99 to 97, and the scale length shrinks with it: 600 * 97 / 99 =
  // 587.879.
  QWheelEvent notch(QPointF(256, 256), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(w._ui.glWidget, &notch);
  grab = frame();
  EXPECT_TRUE(w._ui.glWidget->frameTexts().contains("587.879 um"));
}

// Where the texts land in a picture of the never-shown window.
TEST_F(GLWindowTest, HiddenPictureWithTexts)
{
  GLWindow& w = window();
  QImage grab = frame();
  ASSERT_EQ(grab.size(), QSize(512, 512));
  saveScreenshot(grab, "view-hidden-texts");
  EXPECT_TRUE(pixelNear(grab, 5, 5, 0, 0, 0, 0));
  EXPECT_TRUE(hasRed(grab, 312, 6, 511, 22)) << "time";
  EXPECT_TRUE(hasRed(grab, 312, 26, 511, 42)) << "outcome";
  EXPECT_TRUE(hasRed(grab, 15, 486, 140, 487)) << "legend bar";
  EXPECT_FALSE(hasRed(grab, 0, 43, 511, 470)) << "red away from the texts";
  // With the three switches off no red is left at all, which shows that the red found above came
  // from these texts.
  w._printTime = false;
  w._printOutcome = false;
  w._printLengthScale = false;
  grab = frame();
  EXPECT_FALSE(hasRed(grab, 0, 0, 511, 511));
}

TEST_F(GLWindowTest, PictureSizeFollowsTheRequest)
{
  GLWindow& w = window(300, 200);
  EXPECT_EQ(w.grabFrameBuffer().size(), QSize(300, 200));
  // Showing the window lays it out, which must not change the size of the picture.
  showAndExpose(w);
  EXPECT_EQ(w.grabFrameBuffer().size(), QSize(300, 200));
}

TEST_F(GLWindowTest, FullScreenHidesTheBarAndLabels)
{
  GLWindow& w = window();
  showAndExpose(w);
  w.activateWindow();
  // Waits for activation so that the key is not sent to a window still without focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_F11);
  settle();
  EXPECT_TRUE(w.isFullScreen());
  EXPECT_FALSE(child<QWidget>(w, "colorMapWidget")->isVisible());
  for (int i = 1; i <= 5; ++i)
    EXPECT_FALSE(child<QLabel>(w, QString("labelLegend%1").arg(i).toLatin1().constData())->isVisible()) << i;
  EXPECT_TRUE(child<QPushButton>(w, "pushButtonHelp")->isVisible());
  QTest::keyClick(&w, Qt::Key_F11);
  settle();
  EXPECT_FALSE(w.isFullScreen());
  EXPECT_TRUE(child<QWidget>(w, "colorMapWidget")->isVisible());
}

TEST_F(GLWindowTest, AgentInformationWindowAndSelection)
{
  GLWindow& w = window();
  QTreeWidget* tree = w._pAgentInfoTree;
  EXPECT_EQ(tree->size(), QSize(400, 400));
  EXPECT_EQ(tree->windowTitle(), "Agent Information");
  ASSERT_EQ(tree->headerItem()->columnCount(), 3);
  EXPECT_EQ(tree->headerItem()->text(0), "Property");
  EXPECT_EQ(tree->headerItem()->text(1), "Value");
  EXPECT_EQ(tree->headerItem()->text(2), "Description");
  EXPECT_TRUE(tree->isHidden());
  w.selectCell(3, 4);
  EXPECT_FALSE(tree->isHidden());
  // Selecting the selected cell again clears the selection: the tree hides and _selectedRow goes
  // back to -1.
  w.selectCell(3, 4);
  EXPECT_TRUE(tree->isHidden());
  EXPECT_EQ(w._selectedRow, -1);

  QSignalSpy moves(&w, &GLWindow::updateSelection);
  w.moveSelectionUp();  // no selection: nothing
  EXPECT_EQ(moves.count(), 0);
  // The selection wraps at the grid's edge: up from row 99 gives row 0, left from column 0 gives
  // column 99. The count of 2 also shows that selectCell() itself does not emit the signal.
  w.selectCell(99, 0);
  w.moveSelectionUp();
  w.moveSelectionLeft();
  ASSERT_EQ(moves.count(), 2);
  EXPECT_EQ(moves[0][0].toInt(), 0);
  EXPECT_EQ(moves[1][1].toInt(), 99);
}
