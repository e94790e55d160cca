#include "model/core/inputfile.h"

#include <sys/stat.h>

NotRegularFile::NotRegularFile(const std::string& name) : std::runtime_error("'" + name + "' is not a regular file") {}

bool namesNonRegularFile(const std::string& name)
{
  struct stat info;
  // stat, not open: opening a FIFO to look at it would already wait.
  return ::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

void requireRegularFile(const std::string& name)
{
  if (namesNonRegularFile(name))
    throw NotRegularFile(name);
}
