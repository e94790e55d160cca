/*
 * Builds a read-only text pane at fixed coordinates inside its own widget; the pane holds the only
 * copy of the text, which the setter and getter pass straight through.
 */
#include "gui/common/helpwindow.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent)
{
  if (objectName().isEmpty())
    setObjectName(QStringLiteral("HelpWindowClass"));
  resize(474, 745);
  // No layout: the text keeps its place when the window is resized.
  plainTextEditHelp = new QPlainTextEdit(this);
  plainTextEditHelp->setObjectName(QStringLiteral("plainTextEditHelp"));
  plainTextEditHelp->setGeometry(0, 10, 471, 731);
  plainTextEditHelp->setReadOnly(true);
  setWindowTitle(QCoreApplication::translate("HelpWindowClass", "Help"));
  plainTextEditHelp->setPlainText(QString());
  QMetaObject::connectSlotsByName(this);
}

void HelpWindow::setText(QString text) const
{
  // Allowed in a const method because the pane changes, not the pointer to it.
  plainTextEditHelp->setPlainText(text);
}

QString HelpWindow::getText() const
{
  return plainTextEditHelp->document()->toPlainText();
}
