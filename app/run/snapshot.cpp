/*
 * Writes the periodic outputs of a run into one directory, under names built from the simulated
 * time. The constructor opens the statistics file, or throws when it is unusable; takeSnapshot
 * then appends rows to it. Pictures, grid dumps and saved states each go to a file of their own,
 * and a failure there is reported and added to a shared count instead of ending the run.
 */
#include "app/run/snapshot.h"

#include "app/common/atomicfile.h"
#include "app/csv/generalstats.h"
#include "app/run/griddump.h"
#include "app/common/gzipfile.h"
#include "app/run/maininterface.h"
#include "app/common/outputfilestream.h"
#include "app/common/picturefile.h"
#include "app/run/simulation.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <iostream>
#include <stdexcept>

namespace
{
// A file name as the file system spells it (the user's locale, UTF-8 as a
// rule), so a folder with an accented name is the one written to.
std::string encodedName(const QString& s)
{
  return QFile::encodeName(s).toStdString();
}
}  // namespace

Snapshot::Snapshot(const QString& outputDir, const QString& statsFileName, YbSimulation& sim, int csvInterval)
  : _outputDir(outputDir),
    _pStats(nullptr)
{
  if (!outputDir.isEmpty())
    removeStaleTemporaries(encodedName(outputDir));
  if (statsFileName.isEmpty())
    return;
  const std::string name = encodedName(statsFileName);
  // The writer created below takes ownership; only the early failure path deletes the stream
  // itself.
  auto* stream = new OutputFileStream(name);
  if (!stream->good())
  {
    // Another run's file is no fault of the file: the run is refused.
    const bool taken = stream->isWrittenByAnotherRun();
    const std::string text = taken ? "'" + name + "' is being written by another run."
                                   : "Cannot open stats output file '" + name + "': " + stream->openFailure() + ".";
    delete stream;
    std::cerr << (taken ? "*** ERROR: " : "") << text << std::endl;
    throw StatsFileError(text);
  }
  try
  {
    _pStats = new GeneralStats(stream, sim, "seed", name, csvInterval);
    _statsFile = stream;
  }
  catch (const std::runtime_error& e)
  {
    // The header did not fit (the stream is gone with the writer).
    std::cerr << "*** ERROR: " << e.what() << std::endl;
    throw StatsFileError(e.what());
  }
}

Snapshot::~Snapshot()
{
  // Also frees the stream _statsFile points to, which must not be deleted again.
  delete _pStats;
}

QString Snapshot::timeStamp(int timeStep)
{
  // Step 151 is 1 day with 7 steps left, that is 1 hour and 1 step of 10 minutes: 001d01h10m.
  const int days = timeStep / 144;
  const int hours = (timeStep % 144) / 6;
  const int minutes = ((timeStep % 144) % 6) * 10;
  return QString("%1d%2h%3m")
      .arg(days, 3, 10, QChar('0'))
      .arg(hours, 2, 10, QChar('0'))
      .arg(minutes, 2, 10, QChar('0'));
}

QString Snapshot::statsFileName(const QString& dir, unsigned int seed)
{
  // In one pass: a folder's own "%1" stays as it is.
  return QString("%1%2seed%3.csv").arg(dir, QString(QDir::separator()), QString::number(seed));
}

QString Snapshot::path(const QString& fileName) const
{
  return _outputDir + QDir::separator() + fileName;
}

void Snapshot::takeSnapshot(const YbSimulation& sim)
{
  if (!_pStats || _statsFileRemoved)
    return;
  // A failed write throws out of here before the removal check, so it is not counted as a lost
  // output.
  _pStats->saveRow(sim);
  // A removed file (or folder) takes every row with it, written or to come.
  if (!_statsFile->isStillNamed())
  {
    std::cerr << "The statistics file '" << _pStats->getFileName() << "' was removed during the run: its rows are lost."
              << std::endl;
    _statsFileRemoved = true;
    ++_lostOutputs;
  }
}

void Snapshot::takePicture(int timeStep, const QImage& image, int slice, QString prefix)
{
  // A slice of -1 stands for a picture without one; slice 7 gives "-slice007.png".
  const QString suffix = slice == -1 ? QString(".png") : QString("-slice%1.png").arg(slice, 3, 10, QChar('0'));
  const QString file = path(prefix + timeStamp(timeStep) + suffix);
  std::string reason;
  if (!writePictureFile(image, file, reason, "PNG"))
  {
    std::cerr << "Failed to save picture '" << encodedName(file) << "': " << reason << "." << std::endl;
    ++_lostOutputs;
  }
}

void Snapshot::takeDumpGridsSnapshot(int timeStep, MainInterface* itfc)
{
  const std::string file = encodedName(path(timeStamp(timeStep) + ".dumpgrids.csv"));
  std::string reason;
  // Written is the sole success. Of the failures, NotWritten means that the writing failed, and
  // the rest that the file could not be opened; either way one lost output is counted.
  const GridDumpResult result = dumpGridsToFile(file, *itfc, &reason);
  if (result == GridDumpResult::Written)
    return;
  ++_lostOutputs;
  if (result == GridDumpResult::NotWritten)
    std::cerr << "Failed to write file '" << file << "' for dumping grids: " << reason << "." << std::endl;
  else
    std::cerr << "Failed to open/create file '" << file << "' for dumping grids: " << reason << "." << std::endl;
}

void Snapshot::takeStateSnapshot(int timeStep, const Simulation& sim)
{
  const std::string file = encodedName(path(timeStamp(timeStep) + ".state.gz"));
  // saveState takes both mutexes and holds them for the whole write, so it waits for a running
  // solve and then keeps the next one from starting.
  const auto save = [&sim](std::ostream& os) { sim.saveState(os); };
  std::string reason;
  if (!writeGzipFileAtomically(file, save, &reason))
  {
    std::cerr << " Snapshot::takeStateSnapshot, unable to save state to " << file << ": " << reason << std::endl;
    ++_lostOutputs;
  }
}
