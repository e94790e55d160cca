/*
 * Writes the interface's grids to a file that is replaced as a whole, and tells failure to create
 * it from failure to fill it.
 */
#include "app/run/griddump.h"

#include "app/common/atomicfile.h"
#include "app/run/maininterface.h"

#include <ostream>

GridDumpResult dumpGridsToFile(const std::string& path, const MainInterface& itfc, std::string* reason)
{
  // Set when the writer is first called, so it still being false after a failure means that no
  // stream was ever opened.
  bool created = false;
  const auto write = [&](std::ostream& out)
  {
    created = true;
    itfc.serializeGrids(out);
    // Flushed before the check, so that a failure on the buffered rest counts too.
    out.flush();
    return out.good();
  };
  if (writeFileAtomically(path, write, reason))
    return GridDumpResult::Written;
  return created ? GridDumpResult::NotWritten : GridDumpResult::NotCreated;
}
