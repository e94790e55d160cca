#include "app/common/atomicfile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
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

int createTemporaryBeside(const std::string& path, std::string& temporary)
{
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  // A name taken is another writer's temporary: another name is tried.
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    std::string name = path + ".tmp-";
    for (int k = 0; k < 6; ++k)
      name += letters[random() % (sizeof(letters) - 1)];
    // The kernel applies the umask (or the folder's default permissions) as
    // to any other file created: the process's umask is never changed to be
    // read, which would change it for every thread for that moment.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0)
    {
      temporary = name;
      return fd;
    }
    if (errno != EEXIST)
      return -1;
  }
  return -1;
}

bool writeFileAtomically(const std::string& path, const std::function<bool(std::ostream&)>& write, std::string* reason)
{
  int error = 0;
  std::string temporary;
  const int fd = createTemporaryBeside(path, temporary);
  const auto failed = [&]
  {
    if (reason)
      *reason = systemReason(error);
    return false;
  };
  if (fd < 0)
  {
    error = errno;
    return failed();
  }
  ::close(fd);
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
