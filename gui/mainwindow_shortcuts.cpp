#include "gui/mainwindow.h"

#include <QKeySequence>
#include <QShortcut>

void MainWindow::defineShortcut(const QString& key, const QObject* receiver, const char* member,
                                const QString& description, QString& helpText)
{
  auto* shortcut = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::ApplicationShortcut);
  connect(shortcut, SIGNAL(activated()), receiver, member);
  helpText += QString("%1: %2\n").arg(key, description);
}

void MainWindow::initShortcuts()
{
  QString helpText = "=== Keyboard Shortcuts ===\n";
  helpText += "\nGraphics Windows:\n";
  helpText += "Right-click + drag: Pan camera\n";
  helpText += "Middle-click + drag: Orbit camera\n";
  helpText += "Left-click + drag: distance between two points (2D window only)\n";
  helpText += "Mouse Wheel: Zoom camera\n";
  helpText += "Left-click: Select cell (2D window only)\n";
  helpText += "Home: Reset camera\n";
  helpText += "F11: Toggle fullscreen\n";
  helpText += "\nAll Windows:\n";
  // The action's own Ctrl+P never fires (it sits in no widget): the key
  // reaches the button from every window of the program.
  defineShortcut("Ctrl+p", _ui.pushButtonShowParams, SLOT(click()), "Show parameters", helpText);
  helpText.chop(1);
}
