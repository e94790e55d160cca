/*
 * Saves and loads simulation states, writes pictures and grid dumps on request, and switches the
 * regular output to a directory on and off. The requests start with a file dialog, where an empty
 * answer means cancel and ends the action, and failures end in one error box. File names pass to
 * the standard-string functions in the file system's encoding and come back decoded in error
 * texts. The run control holds the current snapshot object, and its presence is what tells whether
 * regular output is on.
 */
#include "gui/window/mainwindow.h"
#include "vis/glwindow.h"

#include "app/run/griddump.h"
#include "app/common/gzipfile.h"
#include "app/run/maininterface.h"
#include "app/common/picturefile.h"
#include "app/run/simulation.h"
#include "app/run/snapshot.h"
#include "model/core/rand.h"
#include "model/diffusion/ybdiffusion.h"
#include "model/engine/ybsimulation.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMutexLocker>
#include <QSignalBlocker>

#include <iostream>
#include <stdexcept>

namespace
{
const char* const STATE_FILTER = "Saved State files (*.state *.state.gz)";
constexpr int START_CSV_INTERVAL = 1;
constexpr int START_PICTURE_INTERVAL = 144;

void showFileError(QWidget* parent, const QString& text)
{
  QMessageBox::critical(parent, "Vantor", text);
}

// A chosen name as the file system spells it (the user's locale, UTF-8 as a
// rule), so "é" names the file the dialog showed.
std::string encodedName(const QString& name)
{
  return QFile::encodeName(name).toStdString();
}

// An error text that names an encoded file, back as text.
QString decodedText(const char* text)
{
  return QFile::decodeName(text);
}

// Whether the user lets the statistics file name, which exists, be replaced;
// Cancel is the default, so that Return keeps the rows.
bool replaceConfirmed(QWidget* parent, const QString& name)
{
  QMessageBox box(QMessageBox::Warning, "Vantor",
                  "The statistics file '" + name + "' already exists.\nDo you want to replace it?",
                  QMessageBox::Yes | QMessageBox::Cancel, parent);
  // Only the caption changes; the button still reports QMessageBox::Yes, which the return below
  // compares with. Escape or closing the box counts as Cancel and therefore as a refusal.
  box.button(QMessageBox::Yes)->setText("Replace");
  box.setDefaultButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Yes;
}
}  // namespace

void MainWindow::initOutputTab()
{
  // Sets the starting intervals. The statistics interval is read again when output is switched on,
  // where it is passed to the new Snapshot.
  _ui.spinBoxSnapshotCsvInterval->setValue(START_CSV_INTERVAL);
  _ui.spinBoxSnapshotPicInterval->setValue(START_PICTURE_INTERVAL);
  connect(_ui.pushButtonDumpGrids, &QPushButton::clicked, this, &MainWindow::dumpGrids);
  // loadState is overloaded, so QOverload<> picks the version without arguments, which asks for a
  // file and reports errors.
  connect(_ui.pushButtonLoadState, &QPushButton::clicked, this, QOverload<>::of(&MainWindow::loadState));
  connect(_ui.pushButtonSaveState, &QPushButton::clicked, this, &MainWindow::saveState);
  connect(_ui.pushButtonTakeSnapshot, &QPushButton::clicked, this, &MainWindow::takePictureSnapshot);
  // Pictures are frames of the view, texts included, shown or hidden.
  _runControl.setPictureSource([this] { return _pGLWindow->grabFrameBuffer(); });
}

// Pauses a running simulation before the dialog opens, and does not resume it afterwards, whether
// the user saves, cancels or the write fails.
void MainWindow::saveState()
{
  if (_runControl.getStatus() == SIM_RUNNING)
    _runControl.switchStatus(SIM_PAUSED);
  const QString chosen = QFileDialog::getSaveFileName(this, "Save state", _paramDir.path(), STATE_FILTER);
  if (chosen.isEmpty())
    return;
  const QString name = chosen + ".state.gz";
  const Simulation& sim = _pItfc->getSimulation();
  const auto save = [&sim](std::ostream& os) { sim.saveState(os); };
  std::string reason;
  // Stays false when the writer throws, so a failed write and an exception share the one message
  // below, with reason filled by whichever of them occurred.
  bool saved = false;
  try
  {
    saved = writeGzipFileAtomically(encodedName(name), save, &reason);
  }
  catch (const std::exception& e)
  {
    // The archive failed; the partial file is gone already.
    reason = e.what();
  }
  if (!saved)
    showFileError(this, "Failed to save file '" + name + "': " + decodedText(reason.c_str()) + ".");
}

void MainWindow::loadState()
{
  const QString name = QFileDialog::getOpenFileName(this, "Load state", _paramDir.path(), STATE_FILTER);
  if (name.isEmpty())
    return;
  // The overload below lets exceptions through; this is where they become messages. An unreadable
  // state gives only its cause, so the file name is added here, while other exceptions are shown
  // with their own text alone.
  try
  {
    loadState(encodedName(name));
  }
  catch (const SavedStateUnreadable& e)
  {
    showFileError(this, "Failed to load state from file '" + name + "': " + decodedText(e.cause().c_str()));
  }
  catch (const std::exception& e)
  {
    showFileError(this, decodedText(e.what()));
  }
}

// Loads the state and then brings the seed and diffusion boxes in line with it. Errors pass to the
// caller, and since the load comes first, a load that throws leaves both boxes as they were.
void MainWindow::loadState(std::string fileName)
{
  _runControl.loadState(fileName);
  {
    // The box only reports the seed that is now in force; its signal would treat that as a change
    // made by the user.
    const QSignalBlocker block(_ui.spinBoxSeed);
    _ui.spinBoxSeed->setValue(static_cast<int>(g_Rand.getSeed()));
  }
  Simulation& sim = _pItfc->getSimulation();
  // -1 stands for a display copy without a diffusion object; the diffusion box then keeps its
  // selection. The method is copied out under the lock, so the widget is changed after the lock is
  // released.
  int method = -1;
  {
    const DisplayLock lock(sim);
    if (const YbDiffusion* diffusion = sim.getDisplaySimulation().getDiffusion())
      method = diffusion->getMethod();
  }
  if (method >= 0)
  {
    const QSignalBlocker block(_ui.comboBoxDiffusion);
    _ui.comboBoxDiffusion->setCurrentIndex(method);
  }
  _runControl.update();
}

void MainWindow::takePictureSnapshot()
{
  const QString chosen = QFileDialog::getSaveFileName(this, "Save picture", QString(), "*.png");
  if (chosen.isEmpty())
    return;
  // Adds the suffix unless the name ends in it: "view" becomes "view.png", and "view.png" stays as
  // it is.
  const QString name = QFileInfo(chosen).suffix() == "png" ? chosen : chosen + ".png";
  std::string reason;
  // The frame is grabbed after the dialog has closed, so the picture shows the view as it is then,
  // not as it was when the user asked.
  if (!writePictureFile(_pGLWindow->grabFrameBuffer(), name, reason, "PNG"))
    showFileError(this, "Failed to save picture '" + name + "': " + decodedText(reason.c_str()) + ".");
}

// Does nothing while regular output is off, because there is no snapshot to take the picture.
void MainWindow::takePicture(int timeStep)
{
  if (Snapshot* snapshot = _runControl.getSnapshot())
    snapshot->takePicture(timeStep, _pGLWindow->grabFrameBuffer(), -1, QString());
}

void MainWindow::dumpGrids()
{
  const QString name = QFileDialog::getSaveFileName(this, "Save Grids", QString(), "*.csv");
  if (name.isEmpty())
    return;
  const std::string file = encodedName(name);
  std::cout << file << std::endl;
  std::string reason;
  // The two failures are told apart because only a file that could not be created calls for
  // another name; both carry the reason filled in by the dump.
  switch (dumpGridsToFile(file, *_pItfc, &reason))
  {
    case GridDumpResult::Written: break;
    case GridDumpResult::NotCreated:
      showFileError(this, "Failed to open/create file '" + name + "' for writing: " + decodedText(reason.c_str()) +
                              ".\nPlease provide a non-existing file name.");
      break;
    case GridDumpResult::NotWritten:
      showFileError(this,
                    "Failed to write file '" + name + "' for dumping grids: " + decodedText(reason.c_str()) + ".");
      break;
  }
}

// Switching on asks for a directory, checks for an existing statistics file and only then creates
// the snapshot. Each way out without a snapshot unchecks the box, which runs this slot again with
// false and clears the snapshot, so the box and the run control agree.
void MainWindow::on_groupBoxOutput_toggled(bool checked)
{
  if (!checked)
  {
    _runControl.setSnapshot(nullptr);
    return;
  }
  // Output is already on, so the user is not asked for a directory again.
  if (_runControl.getSnapshot())
    return;
  const QString dir = QFileDialog::getExistingDirectory(this, "Browse directory", QString(), QFileDialog::ShowDirsOnly);
  if (dir.isEmpty())
  {
    _ui.groupBoxOutput->setChecked(false);
    return;
  }
  // The name depends on the directory and the current seed, and the same string is used for the
  // existence check, the snapshot and the error text.
  const QString statsName = Snapshot::statsFileName(dir, g_Rand.getSeed());
  // Its rows (of this session's earlier output, say) are the user's data.
  if (QFileInfo::exists(statsName) && !replaceConfirmed(this, statsName))
  {
    _ui.groupBoxOutput->setChecked(false);
    return;
  }
  _ui.lineEditOutput->setText(dir);
  Simulation& sim = _pItfc->getSimulation();
  try
  {
    // The header reads the model copy, which the thread may be stepping.
    const QMutexLocker model(&sim.getModelMutex());
    // If the constructor throws, setSnapshot is not reached, and the mutex is released before the
    // handler opens its message box, so the simulation thread is not held up while the user reads
    // it.
    _runControl.setSnapshot(
        new Snapshot(dir, statsName, sim.getModelSimulation(), _ui.spinBoxSnapshotCsvInterval->value()));
  }
  catch (const std::exception&)
  {
    showFileError(this, "Failed to open/create file '" + statsName + "' for writing.");
    _ui.groupBoxOutput->setChecked(false);
  }
}
