/*
 * Answers modal dialogs from a 10 ms timer, so a test can call code that blocks in a dialog's own
 * event loop and still get past it. Tests queue their answers first; each tick looks at the active
 * modal widget, records a new message box or file dialog, takes the front answer of the matching
 * queue and posts the click, accept or reject to the event loop. A message box with no queued
 * answer gets a default, but a file dialog with none fails the test, as do answers left over at
 * destruction.
 */
#include "tests/gui/dialogscript.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

void typeFileName(QFileDialog* dialog, const QString& name)
{
  // The field is found by the object name Qt gives it in its own widget dialog; without such a
  // child only selectFile takes effect.
  dialog->selectFile(name);
  if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    field->setText(name);
}

DialogScript::DialogScript()
{
  QObject::connect(&_timer, &QTimer::timeout, [this] { poll(); });
  _timer.start(10);
}

DialogScript::~DialogScript()
{
  _timer.stop();
  EXPECT_TRUE(_fileAnswers.empty()) << _fileAnswers.size() << " file dialog answers left unused";
  EXPECT_TRUE(_boxAnswers.empty()) << _boxAnswers.size() << " message box answers left unused";
}

void DialogScript::chooseFile(const QString& name, std::function<void()> afterAccept)
{
  _fileAnswers.push_back({false, name, false, std::move(afterAccept), QString()});
}

void DialogScript::chooseFileWithOtherFilter(const QString& name)
{
  _fileAnswers.push_back({false, name, true, {}, QString()});
}

void DialogScript::chooseFileUnderFilter(const QString& name, const QString& filter)
{
  _fileAnswers.push_back({false, name, false, {}, filter});
}

void DialogScript::cancelFile()
{
  _fileAnswers.push_back({true, QString(), false, {}, QString()});
}

void DialogScript::answerBox(int button)
{
  _boxAnswers.push_back(button);
}

void DialogScript::poll()
{
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal == _answeredDialog && !_lastName.isEmpty() && _answeredAt.isValid() &&
      _answeredAt.elapsed() > 10000)
  {
    auto* dialog = static_cast<QFileDialog*>(modal);
    ADD_FAILURE() << "the file dialog \"" << dialog->windowTitle().toStdString() << "\" did not accept \""
                  << _lastName.toStdString() << "\" (its field holds \""
                  << dialog->selectedFiles().join(",").toStdString() << "\")";
    // The empty name marks the refusal as reported, so later ticks return at the check below while
    // the queued reject closes the dialog.
    _lastName.clear();
    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    return;
  }
  // A QPointer turns null when its widget is destroyed, so a new dialog at a reused address still
  // counts as unanswered.
  if (modal == nullptr || modal == _answeredDialog || modal == _answeredBox)
    return;
  if (auto* box = qobject_cast<QMessageBox*>(modal))
  {
    _answeredBox = box;
    // A box over the file dialog, such as an overwrite question, ends the ten-second wait for that
    // name.
    _lastName.clear();
    QStringList texts;
    for (const QAbstractButton* button : box->buttons())
      texts << button->text();
    _boxes.push_back({box->windowTitle(), box->text(), static_cast<int>(box->standardButtons()), texts});
    // NoButton means no queued answer and leads to Yes, then Ok, then accept(). A queued button
    // the box lacks fails the test and rejects the box, so it still closes.
    const int answer = _boxAnswers.empty() ? QMessageBox::NoButton : _boxAnswers.front();
    if (!_boxAnswers.empty())
      _boxAnswers.pop_front();
    // Answered from the event loop, after this poll has returned.
    QMetaObject::invokeMethod(
        box,
        [box, answer]
        {
      QAbstractButton* chosen = box->button(static_cast<QMessageBox::StandardButton>(answer));
      QAbstractButton* yes = box->button(QMessageBox::Yes);
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      if (answer != QMessageBox::NoButton)
      {
        EXPECT_NE(chosen, nullptr) << "the box \"" << box->text().toStdString() << "\" has no button " << answer;
        if (chosen != nullptr)
          chosen->click();
        else
          box->reject();
      }
      else if (yes != nullptr)
        yes->click();
      else if (ok != nullptr)
        ok->click();
      else
        box->accept();
        },
        Qt::QueuedConnection);
    return;
  }
  if (auto* dialog = qobject_cast<QFileDialog*>(modal))
  {
    _answeredDialog = dialog;
    ++_fileDialogs;
    _fileDialogsSeen.push_back({dialog->windowTitle(), dialog->nameFilters(), dialog->directory().absolutePath(),
                                dialog->testOption(QFileDialog::ShowDirsOnly)});
    if (_fileAnswers.empty())
    {
      ADD_FAILURE() << "an unexpected file dialog \"" << dialog->windowTitle().toStdString() << "\" " << dialog
                    << " visible " << dialog->isVisible() << " files "
                    << dialog->selectedFiles().join(",").toStdString();
      QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
      return;
    }
    FileAnswer answer = _fileAnswers.front();
    _fileAnswers.pop_front();
    if (answer.cancel)
    {
      QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
      return;
    }
    if (answer.otherFilter)
    {
      dialog->setNameFilters(dialog->nameFilters() << QStringLiteral("All Files (*)"));
      dialog->selectNameFilter(QStringLiteral("All Files (*)"));
    }
    if (!answer.filter.isEmpty())
    {
      EXPECT_TRUE(dialog->nameFilters().contains(answer.filter))
          << "the file dialog offers no filter \"" << answer.filter.toStdString() << "\"";
      dialog->selectNameFilter(answer.filter);
    }
    typeFileName(dialog, answer.name);
    _lastName = answer.name;
    _answeredAt.start();
    // QFileDialog declares accept() protected, so it is invoked by name. That direct call may
    // itself run an overwrite box, which later ticks answer; the dialog's loop cannot return to
    // its opener until this whole call, afterAccept included, has finished.
    QMetaObject::invokeMethod(
        dialog,
        [dialog, answer]
        {
      QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
      if (answer.afterAccept)
        answer.afterAccept();
        },
        Qt::QueuedConnection);
    return;
  }
  _answeredDialog = modal;
  ADD_FAILURE() << "an unexpected modal " << modal->metaObject()->className();
  QMetaObject::invokeMethod(modal, "close", Qt::QueuedConnection);
}

std::vector<DialogScript::Box> saveOverEarlierFile(QAction& save, const QString& chosen, const QString& written)
{
  {
    // The inner scope closes the file, so its text is written out before save runs.
    QFile earlier(written);
    EXPECT_TRUE(earlier.open(QIODevice::WriteOnly)) << written.toStdString();
    earlier.write("an earlier file");
  }
  DialogScript dialogs;
  dialogs.chooseFile(chosen);
  save.trigger();
  // The boxes are copied into the result before dialogs is destroyed; its destructor then fails
  // the test if save opened no file dialog.
  return dialogs.boxes();
}
