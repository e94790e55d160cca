#ifndef YB_APP_RUN_GRIDDUMP_H
#define YB_APP_RUN_GRIDDUMP_H

#include <string>

class MainInterface;

// How a grid dump ended.
enum class GridDumpResult
{
  Written,
  // The file could not be created (a missing or unwritable folder).
  NotCreated,
  // It was created but not written whole (a full disk, a size limit).
  NotWritten
};

// Writes the five grid sections of the views (MainInterface::serializeGrids)
// to path, through a temporary file beside it renamed over path once whole:
// a failed dump leaves neither a partial file nor a temporary, and a file
// already under path as it was. On failure reason (when given) gets the
// system's reason (writeFileAtomically).
GridDumpResult dumpGridsToFile(const std::string& path, const MainInterface& itfc, std::string* reason = nullptr);

#endif
