#include "app/atomicfile.h"

#include <chrono>
#include <cstdio>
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
// any other output file (0666 less the umask).
std::string makeTemporaryBeside(const std::string& path)
{
  std::vector<char> name(path.begin(), path.end());
  name.insert(name.end(), temporarySuffix, temporarySuffix + sizeof(temporarySuffix));
  const int fd = mkstemp(name.data());
  if (fd < 0)
    return std::string();
  const mode_t mask = umask(0);
  umask(mask);
  const int modeSet = fchmod(fd, 0666 & ~mask);
  close(fd);
  if (modeSet != 0)
  {
    std::remove(name.data());
    return std::string();
  }
  return std::string(name.data());
}

// Flushes a closed file's data to the disk, so a crash after the rename
// cannot leave an empty or partial file under the final name.
bool syncToDisk(const std::string& path)
{
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0)
    return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

bool writeFileAtomically(const std::string& path, const std::function<bool(std::ostream&)>& write)
{
  const std::string temporary = makeTemporaryBeside(path);
  if (temporary.empty())
    return false;
  bool ok = false;
  try
  {
    std::ofstream file(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
    if (file.good())
    {
      ok = write(file);
      file.close();
      ok = ok && !file.fail();
    }
  }
  catch (const std::ios_base::failure&)
  {
    ok = false;
  }
  catch (...)
  {
    std::remove(temporary.c_str());
    throw;
  }
  if (ok && syncToDisk(temporary) && std::rename(temporary.c_str(), path.c_str()) == 0)
    return true;
  std::remove(temporary.c_str());
  return false;
}

int removeStaleTemporaries(const std::string& folder)
{
  static const std::regex periodic(R"(\d{3,}d\d\dh\d\dm\.(state\.gz|dumpgrids\.csv)\.tmp-[A-Za-z0-9]{6})");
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
