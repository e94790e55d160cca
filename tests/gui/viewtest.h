#ifndef YB_TESTS_GUI_VIEWTEST_H
#define YB_TESTS_GUI_VIEWTEST_H

#include "tests/gui/guitest.h"

#include "app/run/maininterface.h"
#include "app/run/simulation.h"
#include "vis/displaycopy.h"
#include "vis/glscene.h"
#include "vis/common/glwidget.h"
#include "vis/glwindow.h"

#include <functional>
#include <memory>

// The scene of a 100 x 100 main interface whose display time and run clock
// a test sets: the layers and the display copy are the interface's.
class TestScene : public GLScene, public DisplayCopy
{
public:
  explicit TestScene(MainInterface& itfc) : _itfc(itfc) {}

  const DisplayCopy& getDisplayCopy() const override { return *this; }
  // The interface's layers, or what a test draws instead.
  void visualize() override
  {
    if (_draw)
      _draw();
    else
      _itfc.visualize();
  }
  int getElapsedTime() const override { return _elapsedMs; }
  QString getTimeStr(int timeStep, int elapsedMs) const override { return Simulation::getTimeStr(timeStep, elapsedMs); }

  void lock() const override { _itfc.getSimulation().lock(); }
  void unlock() const override { _itfc.getSimulation().unlock(); }
  const YbSimulation& getDisplaySimulation() const override { return _itfc.getSimulation().getDisplaySimulation(); }
  int getDisplayTime() const override { return _timeStep; }
  int getSlice() const override { return _slice; }

  MainInterface& _itfc;
  std::function<void()> _draw;
  int _timeStep = 0;
  int _elapsedMs = 0;
  int _slice = 1;
};

// A visualisation window over a fresh 100 x 100 model, its view 512 x 512
// with the reset camera.
class ViewTest : public GuiTest
{
protected:
  void SetUp() override;
  void TearDown() override;

  // The window, made on first use with the view size given.
  GLWindow& window(int width = 512, int height = 512);
  GLWidget& view() { return *window()._ui.glWidget; }
  // One frame of the view, as the pictures take it.
  QImage frame() { return window().grabFrameBuffer(); }

  std::unique_ptr<MainInterface> _itfc;
  std::unique_ptr<TestScene> _scene;
  std::unique_ptr<GLWindow> _window;
};

// Whether the image has a red pixel (R >= 200, G and B <= 60) in the
// rectangle from (x0, y0) to (x1, y1), both included.
bool hasRed(const QImage& image, int x0, int y0, int x1, int y1);

#endif
