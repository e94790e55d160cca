#include "gui/common/settingsfile.h"

#include "app/common/atomicfile.h"
#include "model/core/inputfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

namespace
{
QString& settingsFolder()
{
  static QString folder;
  return folder;
}

// The settings library tells only that a write failed. The system's reason
// is found by doing what it does: a new file beside path, a block written
// to it; then whether path is a folder (the rename would fail).
std::string whySettingsCannotBeWritten(const QString& path)
{
  bool written = false;
  std::string reason;
  const auto trial = [&written](std::ostream& out)
  {
    out << std::string(4096, '\n') << std::flush;
    written = out.good();
    return false;  // a trial: the file itself is never replaced
  };
  writeFileAtomically(QFile::encodeName(path).toStdString(), trial, &reason);
  if (!written)
    return reason;
  if (QFileInfo(path).isDir())
    return std::strerror(EISDIR);
  return "the system gave no reason";
}
}  // namespace

QString settingsFilePath()
{
  const QString& folder = settingsFolder();
  return (folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder) + "/.config";
}

bool settingsFileUsable(const char* whatNow)
{
  const QString path = settingsFilePath();
  if (!namesNonRegularFile(QFile::encodeName(path).toStdString()))
    return true;
  std::fprintf(stderr, "Settings file '%s' is not a regular file: %s.\n", path.toLocal8Bit().constData(), whatNow);
  return false;
}

void setSettingsFolder(const QString& folder)
{
  settingsFolder() = folder;
}

void reportSettingsNotSaved()
{
  const QString path = settingsFilePath();
  std::fprintf(stderr, "Failed to save settings to '%s': %s.\n", path.toLocal8Bit().constData(),
               whySettingsCannotBeWritten(path).c_str());
}
