#ifndef YB_GUI_COMMON_HELPWINDOW_H
#define YB_GUI_COMMON_HELPWINDOW_H

#include <QWidget>

class QPlainTextEdit;

// A window of its own showing the help text (mouse controls and keyboard
// shortcuts), read only.
class HelpWindow : public QWidget
{
  Q_OBJECT

public:
  explicit HelpWindow(QWidget* parent = nullptr);

  void setText(QString text) const;
  QString getText() const;

private:
  QPlainTextEdit* plainTextEditHelp;
};

#endif
