#ifndef YB_TESTS_GUI_GUITEST_H
#define YB_TESTS_GUI_GUITEST_H

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

// Base of every window test. The process's one QApplication (made in main,
// with the OpenGL format the program asks for) lives for the whole run; each
// test closes the windows it showed. Helpers find widgets by object name,
// show a window and wait until the X server has exposed it, answer modal
// dialogs from a queued callback, and keep screenshots to look at.
class GuiTest : public ::testing::Test
{
protected:
  void TearDown() override;

  // The child of the given object name and type; fails the test (and
  // returns null) when there is none.
  template <class T>
  static T* child(const QObject& parent, const char* name)
  {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no " << name << " under " << parent.objectName().toStdString();
    return found;
  }

  // Shows the window and waits until it is exposed (and its layout done).
  static void showAndExpose(QWidget& window);

  // Runs answer on the next modal dialog once it is the active modal widget:
  // call it before the code that opens the dialog, then open it.
  static void whenModal(std::function<void(QWidget*)> answer);

  // Saves an image under the build's screenshots/ folder; returns its path.
  static QString saveScreenshot(const QImage& image, const QString& name);

  // Lets queued events and paints run.
  static void settle();
};

// Whether the colour at (x, y) is within tolerance of (r, g, b) in every channel.
::testing::AssertionResult pixelNear(const QImage& image, int x, int y, int r, int g, int b, int tolerance = 3);

#endif
