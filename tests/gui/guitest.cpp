/*
 * Gives the window tests their way of working with Qt's event loop, which runs only when they ask
 * for it. showAndExpose() and TearDown() end with settle(), so events queued by showing or closing
 * are handled before the test goes on. whenModal() works the other way round: its timer fires
 * inside the dialog's own loop and the answer is given from there. saveScreenshot() and
 * pixelNear() deal with pictures already taken.
 */
#include "tests/gui/guitest.h"

#include <QColor>
#include <QDir>
#include <QTest>
#include <QTimer>

void GuiTest::TearDown()
{
  for (QWidget* w : QApplication::topLevelWidgets())
    w->close();
  settle();
}

void GuiTest::showAndExpose(QWidget& window)
{
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  settle();
}

void GuiTest::whenModal(std::function<void(QWidget*)> answer)
{
  // Polled from the event loop the dialog runs, so no sleep is needed.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, answer]() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
      return;
    // Stopped before the answer, which may run events itself, so the answer is given once.
    // deleteLater() is used because this code runs from the timer's own signal.
    timer->stop();
    timer->deleteLater();
    answer(modal);
  });
  timer->start(10);
}

QString GuiTest::saveScreenshot(const QImage& image, const QString& name)
{
  QDir().mkpath(QStringLiteral(YB_SCREENSHOT_DIR));
  const QString path = QStringLiteral(YB_SCREENSHOT_DIR) + "/" + name + ".png";
  image.save(path);
  return path;
}

void GuiTest::settle()
{
  QCoreApplication::processEvents();
  // Delivers what the first pass posted; the last pass handles what follows from that.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

::testing::AssertionResult pixelNear(const QImage& image, int x, int y, int r, int g, int b, int tolerance)
{
  if (!image.valid(x, y))
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is outside the " << image.width() << " x "
                                         << image.height() << " image";
  const QColor c = image.pixelColor(x, y);
  if (std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance && std::abs(c.blue() - b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << c.red() << ", " << c.green() << ", "
                                       << c.blue() << "), expected (" << r << ", " << g << ", " << b << ") within "
                                       << tolerance;
}
