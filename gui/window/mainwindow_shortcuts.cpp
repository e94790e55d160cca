// The 32 application-wide keyboard shortcuts and the help text that lists
// them with the mouse controls of the graphics windows.
#include "gui/window/mainwindow.h"

#include "gui/common/focusedarrowkeys.h"
#include "vis/glwindow.h"

#include <QApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

// Creates one shortcut and appends its line to helpText, so keys and help cannot drift apart. The
// member is a SLOT() or SIGNAL() string, which is matched at run time: a misspelt name still
// compiles, but the key then does nothing.
void MainWindow::defineShortcut(const QString& key, const QObject* receiver, const char* member,
                                const QString& description, QString& helpText)
{
  // The window is the parent and deletes the shortcut. The application context makes the key work
  // whichever of the program's windows is active.
  auto* shortcut = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::ApplicationShortcut);
  connect(shortcut, SIGNAL(activated()), receiver, member);
  helpText += QString("%1: %2\n").arg(key, description);
}

// Builds the help text while it defines the shortcuts, so the order of the table is also the order
// of the help. The mouse lines, Home and F11 are plain text here; the table binds neither of those
// two keys.
void MainWindow::initShortcuts()
{
  QString help = "=== Keyboard Shortcuts ===\n";
  help += "\nGraphics Windows:\n";
  help += "Right-click + drag: Pan camera\n";
  help += "Middle-click + drag: Orbit camera\n";
  help += "Left-click + drag: distance between two points (2D window only)\n";
  help += "Mouse Wheel: Zoom camera\n";
  help += "Left-click: Select cell (2D window only)\n";
  help += "Home: Reset camera\n";
  help += "F11: Toggle fullscreen\n";
  help += "\nAll Windows:\n";

  const QObject* view = _pGLWindow;
  // Rows that click a button or check box follow its enabled state, because click() does nothing
  // on a disabled button. While the height plot is on, for example, "s" has no effect, as the
  // smoke box is disabled. The F1 row names a signal, so the key makes the view emit it.
  const struct
  {
    const char* key;
    const QObject* receiver;
    const char* member;
    // The receiving widget's What's This help when null.
    const char* description;
  } table[] = {
      {"space", _ui.pushButtonAnimation, SLOT(click()), nullptr},
      {"a", _ui.checkBoxDrawAgents, SLOT(click()), nullptr},
      {"s", _ui.checkBoxDrawSmoke, SLOT(click()), nullptr},
      {"g", _ui.checkBoxDrawGlyphs, SLOT(click()), nullptr},
      {"i", _ui.checkBoxDrawIsolines, SLOT(click()), nullptr},
      {"h", _ui.checkBoxDrawHeightPlot, SLOT(click()), nullptr},
      {"b", _ui.checkBoxDrawGranulomaBorder, SLOT(click()), nullptr},
      {"Ctrl+Shift+s", this, SLOT(selectSmokeColorMap()), "Select a smoke colormap"},
      {"Ctrl+Shift+g", this, SLOT(selectGlyphsColorMap()), "Select a glyph colormap"},
      {"Ctrl+Shift+i", this, SLOT(selectIsolinesColorMap()), "Select an isoline colormap"},
      {"Ctrl+Shift+h", this, SLOT(selectHeightPlotColorMap()), "Select a height plot colormap"},
      {"1", this, SLOT(selectColorMap0()), "Switch to colormap 1"},
      {"2", this, SLOT(selectColorMap1()), "Switch to colormap 2"},
      {"3", this, SLOT(selectColorMap2()), "Switch to colormap 3"},
      {"4", this, SLOT(selectColorMap3()), "Switch to colormap 4"},
      {"5", this, SLOT(selectColorMap4()), "Switch to colormap 5"},
      {"d", _ui.pushButtonDumpGrids, SLOT(click()), nullptr},
      {"r", _ui.checkBoxReverseColorMap, SLOT(click()), nullptr},
      {"q", qApp, SLOT(closeAllWindows()), "Quit application"},
      {"F1", view, SIGNAL(set2DView()), "Set 2D view in 2D window"},
      {"F3", view, SLOT(set3DView()), "Set 3D view in 2D window"},
      {"Ctrl+b", _ui.checkBoxBlend, SLOT(click()), nullptr},
      {"left", view, SLOT(moveSelectionLeft()), "Move 2D selection left"},
      {"right", view, SLOT(moveSelectionRight()), "Move 2D selection right"},
      {"up", view, SLOT(moveSelectionUp()), "Move 2D selection up"},
      {"down", view, SLOT(moveSelectionDown()), "Move 2D selection down"},
      {"Ctrl+p", _ui.pushButtonShowParams, SLOT(click()), "Show parameters"},
      {"Ctrl+l", this, SLOT(loadState()), "Load from a previously saved state"},
      {"Ctrl+s", this, SLOT(saveState()), "Save current state to a file"},
      {"F10", this, SLOT(takePictureSnapshot()), "Save screenshots"},
      {"+", _ui.spinBoxSlice, SLOT(stepUp()), "Increase slice"},
      {"-", _ui.spinBoxSlice, SLOT(stepDown()), "Decrease slice"},
  };
  for (const auto& row : table)
  {
    // The cast is unchecked, so a row may leave out its description only if its receiver is a
    // widget; the application object, for one, needs a text of its own. The What's This text must
    // be set before this runs, or the help line stays empty after the colon.
    const QString description =
        row.description ? QString(row.description) : static_cast<const QWidget*>(row.receiver)->whatsThis();
    defineShortcut(row.key, row.receiver, row.member, description, help);
  }
  // Removes the line break that the last defineShortcut call left at the end.
  help.chop(1);
  // The arrow keys move the view's selection unless a control that uses them has the focus.
  qApp->installEventFilter(new FocusedArrowKeys(this));

  // The finished text goes to this window's help button, the help window and, if the view has a
  // button of that name, to its tooltip too.
  _ui.pushButtonHelp->setToolTip(help);
  _helpWindow.setText(help);
  if (auto* viewHelp = _pGLWindow->findChild<QPushButton*>("pushButtonHelp"))
    viewHelp->setToolTip(help);
}
