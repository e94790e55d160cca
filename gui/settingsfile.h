#ifndef YB_GUI_SETTINGSFILE_H
#define YB_GUI_SETTINGSFILE_H

#include <QString>

// The GUI settings file: ".config" (INI form) in the program's own folder,
// shared by the main window and the agent panel. Every reader and writer
// takes its path from here.
QString settingsFilePath();

// Moves the file into another folder (tests keep it in a temporary one);
// an empty folder means the program's own again.
void setSettingsFolder(const QString& folder);

#endif
