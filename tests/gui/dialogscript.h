#ifndef YB_TESTS_GUI_DIALOGSCRIPT_H
#define YB_TESTS_GUI_DIALOGSCRIPT_H

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <ostream>
#include <functional>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
  *os << '"' << text.toStdString() << '"';
}

class QAction;
class QFileDialog;

// Puts name in the dialog's file-name field as a person types it. selectFile
// alone leaves the field as it was once the field has the focus, which a
// shown dialog gives it sooner or later: its accept then chooses nothing.
void typeFileName(QFileDialog* dialog, const QString& name);

// Answers every modal dialog that opens while it lives, as a person would:
// each file dialog takes the next prepared answer (a file name to choose,
// optionally another filter, or a cancel), each message box is recorded and
// answered with its affirmative button. Polled from the event loop the dialog
// runs, so nothing sleeps.
class DialogScript
{
public:
  struct Box
  {
    QString title;
    QString text;
    // The box's standard buttons (QMessageBox::StandardButtons).
    int buttons;
    // The texts its buttons show, in the box's order.
    QStringList buttonTexts;
  };
  // A file dialog as it opened.
  struct FileDialog
  {
    QString title;
    QStringList filters;
    QString directory;
    bool directoriesOnly;
  };

  DialogScript();
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  // The next file dialog chooses name; afterAccept runs once the dialog has
  // accepted it, before the code that opened the dialog continues.
  void chooseFile(const QString& name, std::function<void()> afterAccept = {});
  // The next file dialog chooses name under an extra filter "All Files (*)".
  void chooseFileWithOtherFilter(const QString& name);
  // The next file dialog chooses name under its own filter filter (the
  // filter's whole text, e.g. "INFO Files (*.info)").
  void chooseFileUnderFilter(const QString& name, const QString& filter);
  void cancelFile();
  // The next message box is answered with its button button (a
  // QMessageBox::StandardButton) in place of its affirmative one.
  void answerBox(int button);

  const std::vector<Box>& boxes() const { return _boxes; }
  int fileDialogs() const { return _fileDialogs; }
  const std::vector<FileDialog>& fileDialogsSeen() const { return _fileDialogsSeen; }

private:
  struct FileAnswer
  {
    bool cancel;
    QString name;
    bool otherFilter;
    std::function<void()> afterAccept;
    QString filter;  // selected before the name is typed when not empty
  };

  void poll();

  QTimer _timer;
  // The dialog and the box last answered: each is answered once, also when
  // it is the active modal widget again after a box it opened has closed.
  QPointer<QWidget> _answeredDialog;
  QPointer<QWidget> _answeredBox;
  std::deque<FileAnswer> _fileAnswers;
  std::deque<int> _boxAnswers;
  std::vector<Box> _boxes;
  std::vector<FileDialog> _fileDialogsSeen;
  int _fileDialogs = 0;
  // A file dialog still open well after its accept was given has refused
  // the name: the test fails and the dialog is cancelled, never left to hang.
  QElapsedTimer _answeredAt;
  QString _lastName;
};

// Triggers save, whose file dialog chooses chosen, with a file already at
// written; returns the boxes shown on the way (each answered yes).
std::vector<DialogScript::Box> saveOverEarlierFile(QAction& save, const QString& chosen, const QString& written);

#endif
