// The platform the views rely on: a compatibility OpenGL context in which the
// fixed-function calls draw, in a shown and in a never-shown widget.
#include "tests/gui/guitest.h"

#include <QOpenGLWidget>
#include <QSurfaceFormat>

#include <GL/gl.h>

namespace
{
// Clears to dark blue and draws a red quad over the left half with glBegin.
class HalfRedView : public QOpenGLWidget
{
protected:
  void paintGL() override
  {
    glViewport(0, 0, width() * devicePixelRatio(), height() * devicePixelRatio());
    glClearColor(0.0f, 0.0f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(0.5f, 0.0f);
    glVertex2f(0.5f, 1.0f);
    glVertex2f(0.0f, 1.0f);
    glEnd();
  }
};

using PlatformTest = GuiTest;

TEST_F(PlatformTest, FixedFunctionDrawingWorksShownAndHidden)
{
  for (const bool shown : {true, false})
  {
    HalfRedView view;
    view.resize(200, 100);
    if (shown)
      showAndExpose(view);
    const QImage grab = view.grabFramebuffer();
    ASSERT_FALSE(grab.isNull()) << (shown ? "shown" : "hidden");
    EXPECT_TRUE(pixelNear(grab, 20, 50, 255, 0, 0)) << (shown ? "shown" : "hidden");
    EXPECT_TRUE(pixelNear(grab, 180, 50, 0, 0, 128)) << (shown ? "shown" : "hidden");
    EXPECT_TRUE(view.format().testOption(QSurfaceFormat::DeprecatedFunctions) ||
                view.format().profile() == QSurfaceFormat::CompatibilityProfile);
    if (shown)
      saveScreenshot(grab, "platform-half-red");
  }
}
} // namespace
