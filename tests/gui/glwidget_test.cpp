// The grid view as a person steers it: clicks select compartments, a left
// drag measures, the wheel and a right drag move the camera, Home resets.
#include "tests/gui/viewtest.h"

#include "vis/common/camera.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace
{
// Each test starts from a shown 512 x 512 view, a size the tests rely on because they name pixels
// directly. Input goes to the view as Qt events; the results are read from its signals, its frames
// or its camera.
class GLWidgetTest : public ViewTest
{
protected:
  void SetUp() override
  {
    ViewTest::SetUp();
    showAndExpose(window());
    _view = child<GLWidget>(window(), "glWidget");
    ASSERT_NE(_view, nullptr);
    ASSERT_EQ(_view->size(), QSize(512, 512));
  }

  void move(const QPoint& p, Qt::MouseButtons buttons)
  {
    // A move has no button of its own, so the event says NoButton and lists the held ones in
    // buttons. sendEvent() handles it before returning, so callers can check the result at once.
    QMouseEvent event(QEvent::MouseMove, p, _view->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(_view, &event);
  }

  void wheel(int delta)
  {
    const QPoint p(256, 256);
    // The delta goes in as an angle delta, where 120 is one notch of a usual mouse wheel.
    QWheelEvent event(p, _view->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(_view, &event);
  }

  ::testing::AssertionResult eyeAt(float x, float y, float z)
  {
    const Camera::Vec3& e = _view->_pCamera->_position;
    if (std::fabs(e.x - x) <= 1e-4f && std::fabs(e.y - y) <= 1e-4f && std::fabs(e.z - z) <= 1e-4f)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "eye at (" << e.x << ", " << e.y << ", " << e.z << ")";
  }

  GLWidget* _view = nullptr;
};
}  // namespace

TEST_F(GLWidgetTest, ClicksSelectTheCompartmentUnderThePointer)
{
  QSignalSpy selections(_view, &GLWidget::updateSelection);
  // Rows count upwards from the bottom and columns from the left, at about 4.4 pixels each: (123,
  // 433) is 133 pixels left of the centre and 177 below it, so 30 columns and 40 rows less than
  // 50, 50.
  const struct
  {
    QPoint pixel;
    int row, col;
  } clicks[] = {{{256, 256}, 50, 50}, {{123, 433}, 10, 20}, {{34, 478}, 0, 0}};
  for (const auto& c : clicks)
  {
    selections.clear();
    QTest::mouseClick(_view, Qt::LeftButton, Qt::NoModifier, c.pixel);
    ASSERT_EQ(selections.count(), 1) << c.pixel.x() << ", " << c.pixel.y();
    EXPECT_EQ(selections[0][0].toInt(), c.row);
    EXPECT_EQ(selections[0][1].toInt(), c.col);
  }
  selections.clear();
  QTest::mouseClick(_view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 256));  // left of the grid
  EXPECT_EQ(selections.count(), 0);

  const Camera::Vec3 p = _view->mapWindowCoordinatesToModelCoordinates(256, 256);
  EXPECT_NEAR(p.x, 50, 0.3);
  EXPECT_NEAR(p.y, 50, 0.3);
  EXPECT_NEAR(p.z, 0, 0.3);

  _view->_gridRows = _view->_gridCols = -1;  // before the window sets the grid
  QTest::mouseClick(_view, Qt::LeftButton, Qt::NoModifier, QPoint(256, 256));
  EXPECT_EQ(selections.count(), 0);
}

TEST_F(GLWidgetTest, ADragMeasuresAndSelectsNothing)
{
  // These texts are drawn in red too, so they must be off for red pixels to mean the measure line.
  window()._printTime = window()._printOutcome = window()._printLengthScale = false;
  QSignalSpy selections(_view, &GLWidget::updateSelection);
  QTest::mousePress(_view, Qt::LeftButton, Qt::NoModifier, QPoint(0, 256));
  move(QPoint(511, 256), Qt::LeftButton);
  EXPECT_TRUE(_view->_measuring);
  const QImage during = frame();
  EXPECT_TRUE(hasRed(during, 100, 250, 400, 262)) << "no measure line";
  EXPECT_TRUE(_view->frameTexts().contains("Length:    2000.00 um")) << _view->frameTexts().join('|').toStdString();
  saveScreenshot(during, "view-measure-line");
  QTest::mouseRelease(_view, Qt::LeftButton, Qt::NoModifier, QPoint(511, 256));
  EXPECT_FALSE(_view->_measuring);
  EXPECT_EQ(selections.count(), 0);
  EXPECT_FALSE(hasRed(frame(), 0, 0, 511, 511)) << "measure line after the release";
}

TEST_F(GLWidgetTest, WheelRightDragAndHomeMoveTheCamera)
{
  // One notch moves the eye 2 units along z, from 99 to 97 or 101; half a notch (60) leaves it at
  // 99. Home before each case keeps the moves from adding up.
  const struct
  {
    int delta;
    float z;
  } notches[] = {{120, 97}, {-120, 101}, {60, 99}};
  for (const auto& n : notches)
  {
    QTest::keyClick(_view, Qt::Key_Home);
    wheel(n.delta);
    EXPECT_TRUE(eyeAt(50, 50, n.z)) << "delta " << n.delta;
  }
  QTest::keyClick(_view, Qt::Key_Home);
  QTest::mousePress(_view, Qt::RightButton, Qt::NoModifier, QPoint(200, 200));
  // Ten pixels right and down take the eye 1 left and 1 up, so the grid follows the pointer.
  move(QPoint(210, 210), Qt::RightButton);
  QTest::mouseRelease(_view, Qt::RightButton, Qt::NoModifier, QPoint(210, 210));
  EXPECT_TRUE(eyeAt(49, 51, 99));
  QTest::keyClick(_view, Qt::Key_Home);
  EXPECT_TRUE(eyeAt(50, 50, 99));
}

// A full-height middle drag from the reset view turns the view direction
// onto the up vector: the frame stays finite and the view draws.
TEST_F(GLWidgetTest, MiddleDragOntoTheUpVectorKeepsTheView)
{
  QTest::mousePress(_view, Qt::MiddleButton, Qt::NoModifier, QPoint(256, 0));
  move(QPoint(256, 512), Qt::MiddleButton);
  QTest::mouseRelease(_view, Qt::MiddleButton, Qt::NoModifier, QPoint(256, 512));
  const Camera& c = *_view->_pCamera;
  // The cross product of two parallel vectors is zero and cannot be scaled to length 1; a NaN from
  // that would fail these checks as well.
  for (const Camera::Vec3* v : {&c._right, &c._trueUp, &c._back})
    EXPECT_NEAR(v->length(), 1, 1e-5);
  QTest::keyClick(_view, Qt::Key_Home);
  EXPECT_TRUE(eyeAt(50, 50, 99));
}

TEST_F(GLWidgetTest, RequestsBeforeAPaintGiveOnePaint)
{
  // Paints still pending from the showing are used up before the spy counts. The three requests
  // then come without a return to the event loop, so they must merge into one.
  settle();
  QSignalSpy paints(_view, &GLWidget::visualize);
  for (int i = 0; i < 3; ++i)
    window().updateWindow();
  settle();
  settle();
  EXPECT_EQ(paints.count(), 1);
}
