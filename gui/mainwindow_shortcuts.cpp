#include "gui/mainwindow.h"

#include <QKeySequence>
#include <QShortcut>

void MainWindow::defineShortcut(QString key, const QObject* receiver, const char* member, QString description,
                                QString& helpText)
{
  // Application-wide: the key works whichever of the program's windows is active.
  auto* shortcut = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::ApplicationShortcut);
  connect(shortcut, SIGNAL(activated()), receiver, member);
  helpText += QString("%1: %2\n").arg(key, description);
}

void MainWindow::initShortcuts()
{
  // The keys of the output page; each adds its line to the help text.
  QString helpText;
  defineShortcut("d", _ui.pushButtonDumpGrids, SLOT(click()), _ui.pushButtonDumpGrids->whatsThis(), helpText);
  defineShortcut("Ctrl+l", this, SLOT(loadState()), "Load from a previously saved state", helpText);
  defineShortcut("Ctrl+s", this, SLOT(saveState()), "Save current state to a file", helpText);
  defineShortcut("F10", this, SLOT(takePictureSnapshot()), "Save screenshots", helpText);
}
