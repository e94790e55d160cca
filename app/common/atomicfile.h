#ifndef YB_APP_COMMON_ATOMICFILE_H
#define YB_APP_COMMON_ATOMICFILE_H

#include <functional>
#include <ostream>
#include <string>

// Creates a new empty file beside path, "<path>.tmp-" and six letters or
// digits, with the permissions of any other output file (0666 less the
// umask, applied by the system as it creates the file). Returns its
// descriptor, open for reading and writing, and sets temporary to its name;
// -1 with errno set when no file could be created.
int createTemporaryBeside(const std::string& path, std::string& temporary);

// Writes a file through write so that path only ever holds a whole file: the
// data goes to a temporary file beside it (createTemporaryBeside), which is
// flushed to the disk and then renamed over path. write returns whether it
// wrote all it meant to. On any failure the temporary file is removed and
// path is left as it was, and the result is false; an exception thrown by
// write propagates after the clean-up. The rename replaces a symbolic link
// under path instead of writing through it. On failure reason (when given)
// gets the system's reason for the step that failed.
bool writeFileAtomically(const std::string& path, const std::function<bool(std::ostream&)>& write,
                         std::string* reason = nullptr);

// Removes what an earlier run killed while writing left behind in folder:
// temporaries of the periodic state, dump and picture names
// ("<stamp>.state.gz.tmp-XXXXXX", "<stamp>.dumpgrids.csv.tmp-XXXXXX",
// "<stamp>.png.tmp-XXXXXX", "<stamp>-slice<nnn>.png.tmp-XXXXXX") not
// written to for a minute (younger ones may be another live run's).
// Returns how many it removed.
int removeStaleTemporaries(const std::string& folder);

#endif
