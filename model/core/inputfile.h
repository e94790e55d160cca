#ifndef YB_MODEL_CORE_INPUTFILE_H
#define YB_MODEL_CORE_INPUTFILE_H

#include <stdexcept>
#include <string>

// Every input (a parameter file, an INFO file's #include, a saved state, the
// lookup table, the settings file) is read to its end before it is used. A
// device such as /dev/zero has no end, and opening a FIFO waits for a writer
// for ever, so a reader opens only regular files; these say which names are.

// "'<name>' is not a regular file".
class NotRegularFile : public std::runtime_error
{
public:
  explicit NotRegularFile(const std::string& name);
};

// True when name (its links followed) names something that is not a regular
// file: a folder, a device, a FIFO, a socket. A name that names nothing is
// not one: opening it reports that as before.
bool namesNonRegularFile(const std::string& name);

// Throws NotRegularFile when namesNonRegularFile(name).
void requireRegularFile(const std::string& name);

#endif
