/*
 * Builds the settings file path from a folder kept in a function-local static, which stays empty
 * until one is set.
 */
#include "gui/settingsfile.h"

#include <QCoreApplication>

namespace
{
QString& settingsFolder()
{
  static QString folder;
  return folder;
}
}  // namespace

QString settingsFilePath()
{
  const QString& folder = settingsFolder();
  return (folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder) + "/.config";
}

void setSettingsFolder(const QString& folder)
{
  settingsFolder() = folder;
}
