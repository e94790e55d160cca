#include "app/run/griddump.h"

#include "app/common/atomicfile.h"
#include "app/run/maininterface.h"

#include <ostream>

GridDumpResult dumpGridsToFile(const std::string& path, const MainInterface& itfc)
{
  bool created = false;
  const bool written = writeFileAtomically(path,
                                           [&](std::ostream& out)
                                           {
    created = true;
    itfc.serializeGrids(out);
    out.flush();
    return out.good();
  });
  if (written)
    return GridDumpResult::Written;
  return created ? GridDumpResult::NotWritten : GridDumpResult::NotCreated;
}
