#ifndef YB_APP_ATOMICFILE_H
#define YB_APP_ATOMICFILE_H

#include <functional>
#include <ostream>
#include <string>

// Writes a file through write so that path only ever holds a whole file: the
// data goes to a temporary file beside it ("<path>.tmp-XXXXXX"), which is
// flushed to the disk and then renamed over path. write returns whether it
// wrote all it meant to. On any failure the temporary file is removed and
// path is left as it was, and the result is false; an exception thrown by
// write propagates after the clean-up.
bool writeFileAtomically(const std::string& path, const std::function<bool(std::ostream&)>& write);

// Removes what an earlier run killed while writing left behind in folder:
// temporaries of the periodic state and dump names
// ("<stamp>.state.gz.tmp-XXXXXX", "<stamp>.dumpgrids.csv.tmp-XXXXXX") not
// written to for a minute (younger ones may be another live run's).
// Returns how many it removed.
int removeStaleTemporaries(const std::string& folder);

#endif
