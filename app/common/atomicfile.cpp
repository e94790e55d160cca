#include "app/common/atomicfile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace
{
const char temporarySuffix[] = ".tmp-XXXXXX";

// A unique temporary name beside path, created empty (mkstemp). mkstemp
// makes it private to the owner; the renamed file gets the permissions of
// any other output file (0666 less the umask). Empty on failure, with the
// error number in error.
std::string makeTemporaryBeside(const std::string& path, int& error)
{
  std::vector<char> name(path.begin(), path.end());
  name.insert(name.end(), temporarySuffix, temporarySuffix + sizeof(temporarySuffix));
  const int fd = mkstemp(name.data());
  if (fd < 0)
  {
    error = errno;
    return std::string();
  }
  const mode_t mask = umask(0);
  umask(mask);
  const int modeSet = fchmod(fd, 0666 & ~mask);
  error = errno;
  close(fd);
  if (modeSet != 0)
  {
    std::remove(name.data());
    return std::string();
  }
  return std::string(name.data());
}

// Flushes a closed file's data to the disk, so a crash after the rename
// cannot leave an empty or partial file under the final name. The error
// number of a failure goes to error.
bool syncToDisk(const std::string& path, int& error)
{
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0)
  {
    error = errno;
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok)
    error = errno;
  ::close(fd);
  return ok;
}

// The system's text for an error number; a write that failed without one
// (errno 0) is said plainly.
std::string systemReason(int error)
{
  return error != 0 ? std::string(std::strerror(error)) : std::string("the data could not be written whole");
}
}  // namespace

bool writeFileAtomically(const std::string& path, const std::function<bool(std::ostream&)>& write, std::string* reason)
{
  int error = 0;
  const std::string temporary = makeTemporaryBeside(path, error);
  const auto failed = [&]
  {
    if (reason)
      *reason = systemReason(error);
    return false;
  };
  if (temporary.empty())
    return failed();
  bool ok = false;
  try
  {
    std::ofstream file(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
    if (file.good())
    {
      errno = 0;
      ok = write(file);
      // The write's own failure, before closing tries the same write again.
      error = errno;
      file.close();
      if (ok && file.fail())
      {
        ok = false;
        error = errno;
      }
    }
    else
      error = errno;
  }
  catch (const std::ios_base::failure&)
  {
    error = errno;
    ok = false;
  }
  catch (...)
  {
    std::remove(temporary.c_str());
    throw;
  }
  if (ok && syncToDisk(temporary, error))
  {
    if (std::rename(temporary.c_str(), path.c_str()) == 0)
      return true;
    error = errno;
  }
  std::remove(temporary.c_str());
  return failed();
}

int removeStaleTemporaries(const std::string& folder)
{
  static const std::regex periodic(
      R"(\d{3,}d\d\dh\d\dm(\.state\.gz|\.dumpgrids\.csv|(-slice\d{3})?\.png)\.tmp-[A-Za-z0-9]{6})");
  // A temporary being written is touched all the time; one untouched for a
  // minute belongs to no live writer (another run may share the folder).
  const auto before = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
  int removed = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
  {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(error) || !std::regex_match(name, periodic))
      continue;
    const auto written = std::filesystem::last_write_time(entry.path(), error);
    if (!error && written < before && std::filesystem::remove(entry.path(), error))
      ++removed;
  }
  return removed;
}
