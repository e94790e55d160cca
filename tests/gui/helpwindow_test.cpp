// The help window: its form, a text that can be set and read back but not
// edited by the user.
#include "gui/common/helpwindow.h"
#include "tests/gui/guitest.h"

#include <QPlainTextEdit>
#include <QTest>

namespace
{
using HelpWindowTest = GuiTest;

TEST_F(HelpWindowTest, ShowsItsTextReadOnly)
{
  HelpWindow window(nullptr);
  EXPECT_EQ(window.objectName(), "HelpWindowClass");
  EXPECT_EQ(window.windowTitle(), "Help");
  EXPECT_EQ(window.size(), QSize(474, 745));
  EXPECT_TRUE(window.getText().isEmpty());
  const QString text = "=== Keyboard Shortcuts ===\n\nGraphics Windows:\nHome: Reset camera\n\nAll Windows:\nspace: \n"
                       "a: Toggle drawing of agents\n-: Decrease slice";
  window.setText(text);
  showAndExpose(window);

  auto* edit = child<QPlainTextEdit>(window, "plainTextEditHelp");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->geometry(), QRect(0, 10, 471, 731));
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_EQ(window.getText(), text);

  // Typing and pasting into it change nothing.
  QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
  QTest::keyClicks(edit, "xyz");
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(window.getText(), text);

  // Without a layout the text keeps its place in a larger window.
  window.resize(600, 800);
  settle();
  EXPECT_EQ(edit->geometry(), QRect(0, 10, 471, 731));
  window.resize(474, 745);
  settle();

  const QImage image = window.grab().toImage();
  saveScreenshot(image, "helpwindow");
  EXPECT_EQ(image.size(), QSize(474, 745));
  // The strip above the text is the window's background; the text's own
  // base shows below its first lines.
  const QColor background = window.palette().color(QPalette::Window);
  const QColor base = edit->palette().color(QPalette::Base);
  EXPECT_TRUE(pixelNear(image, 200, 4, background.red(), background.green(), background.blue()));
  EXPECT_TRUE(pixelNear(image, 300, 600, base.red(), base.green(), base.blue()));
}
}  // namespace
