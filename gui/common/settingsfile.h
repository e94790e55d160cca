#ifndef YB_GUI_COMMON_SETTINGSFILE_H
#define YB_GUI_COMMON_SETTINGSFILE_H

#include <QString>

// The GUI settings file: ".config" (INI form) in the program's own folder,
// shared by the main window and the agent panel. Every reader and writer
// takes its path from here.
QString settingsFilePath();

// Says on standard error that the settings could not be written to the
// file: "Failed to save settings to '<path>': <reason>.", the reason found by
// trying the steps of a write beside the file (the file stays untouched).
void reportSettingsNotSaved();

// False, with a line on standard error ("Settings file '<path>' is not a
// regular file: <whatNow>."), when the settings file is there but is not a
// regular file: reading or writing a FIFO would wait for ever. The window
// then goes on as without a file.
bool settingsFileUsable(const char* whatNow);

// Moves the file into another folder (tests keep it in a temporary one);
// an empty folder means the program's own again.
void setSettingsFolder(const QString& folder);

#endif
