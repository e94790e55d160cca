/*
 * Gives a test a 100 x 100 model with a scene on it, and a window once the test asks for one.
 */
#include "tests/gui/viewtest.h"

#include "model/params/zereparam.h"

void ViewTest::SetUp()
{
  ZereParam::getInstance(Pos2D(100, 100));
  _itfc = std::make_unique<MainInterface>(Pos2D(100, 100), 2, false, false, false, false, false,
                                          StatsSampleCounts{10, 10, 10});
  _scene = std::make_unique<TestScene>(*_itfc);
}

void ViewTest::TearDown()
{
  if (_window)
    _window->_quitOnClose = false;
  GuiTest::TearDown();
  // The window holds a pointer to the scene and the scene a reference to the interface, so the
  // user goes before what it uses.
  _window.reset();
  _scene.reset();
  _itfc.reset();
}

GLWindow& ViewTest::window(int width, int height)
{
  // The size counts on the first call; later calls return the existing window unchanged.
  if (!_window)
    _window = std::make_unique<GLWindow>(_scene.get(), width, height);
  return *_window;
}

bool hasRed(const QImage& image, int x0, int y0, int x1, int y1)
{
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
    {
      const QColor c = image.pixelColor(x, y);
      if (c.red() >= 200 && c.green() <= 60 && c.blue() <= 60)
        return true;
    }
  return false;
}
