#ifndef YB_APP_RUN_SNAPSHOT_H
#define YB_APP_RUN_SNAPSHOT_H

#include <QImage>
#include <QString>

#include <stdexcept>
#include <string>

class GeneralStats;
class MainInterface;
class OutputFileStream;
class Simulation;
class YbSimulation;

// The statistics file of a new snapshot cannot be opened; its text is on
// standard error already.
class StatsFileError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// Writer of the periodic outputs of one output directory: statistics CSV
// rows, PNG pictures, grid dumps and gzip-compressed saved states, each file
// named by the simulated time it shows (e.g. 006d22h40m for step 1000).
class Snapshot
{
public:
  // Removes the temporaries an earlier run killed while writing left in the
  // folder. With a statistics file name, opens it (truncating, never
  // through a symbolic link or into a file another name shares) and writes
  // the CSV header from sim. An unusable file prints "Cannot open stats
  // output file '<name>': <reason>." on standard error and throws
  // StatsFileError with it; one that another run is writing prints
  // "*** ERROR: '<name>' is being written by another run." and is left as
  // it was. The file stays locked while the writer has it; a header that
  // cannot be written is said the same way, on a line beginning
  // "*** ERROR: " naming the file and the reason.
  Snapshot(const QString& outputDir, const QString& statsFileName, YbSimulation& sim, int csvInterval);
  ~Snapshot();
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  GeneralStats* getStatsWriter() { return _pStats; }

  // One CSV row of sim; nothing without a statistics file. A failed write
  // throws std::runtime_error naming the file; the file keeps its whole rows.
  // A file found removed (with its folder, say) is said on standard error
  // and counted as lost once; no more rows are written.
  void takeSnapshot(const YbSimulation& sim);
  // Saves the image as "<prefix><stamp>.png" ("-slice%03d.png" with a
  // slice), whole or not at all (app/common/picturefile.h); a failed save prints
  // "Failed to save picture '<path>': <reason>." and is counted as lost.
  void takePicture(int timeStep, const QImage& image, int slice, QString prefix);
  // "<stamp>.dumpgrids.csv", written to a temporary file in the same folder
  // and renamed when complete (runs sharing a folder never see a partial
  // dump); a file that cannot be created or written is reported on standard
  // error, and the run goes on.
  void takeDumpGridsSnapshot(int timeStep, MainInterface* itfc);
  // "<stamp>.state.gz", the display copy's saved state, gzip-compressed. It
  // is written to a temporary file in the same folder and renamed when
  // complete, so a failure never leaves a half-written state behind; it is
  // said with the reason and counted as lost.
  void takeStateSnapshot(int timeStep, const Simulation& sim);

  // The pictures, dumps, states and removed statistics files that could not
  // be written so far.
  int getLostOutputs() const { return _lostOutputs; }

  // "%03dd%02dh%02dm" of a time step (144 to a day, 6 to an hour).
  static QString timeStamp(int timeStep);
  // The statistics file of a folder and seed: the folder, a separator and
  // "seed<seed>.csv" (a folder given with its separator gets two, which the
  // file system reads as one).
  static QString statsFileName(const QString& dir, unsigned int seed);
  QString path(const QString& fileName) const;

private:
  QString _outputDir;
  GeneralStats* _pStats;
  // The statistics writer's file, owned by the writer.
  OutputFileStream* _statsFile = nullptr;
  bool _statsFileRemoved = false;
  int _lostOutputs = 0;
};

#endif
