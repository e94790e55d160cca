#include "app/gzipfile.h"

#include "app/gzipblockreader.h"
#include "app/gzipblockwriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// A unique temporary name beside path, created empty (mkstemp). mkstemp
// makes it private to the owner; the renamed file gets the permissions of
// any other output file (0666 less the umask).
std::string makeTemporaryBeside(const std::string& path)
{
  std::vector<char> name(path.begin(), path.end());
  const char suffix[] = ".tmp-XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof(suffix));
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

// An input stream that owns its stream buffer.
class OwningInput : public std::istream
{
public:
  explicit OwningInput(std::unique_ptr<std::streambuf> buffer) : std::istream(buffer.get()), _buffer(std::move(buffer))
  {
  }

private:
  std::unique_ptr<std::streambuf> _buffer;
};
}  // namespace

bool writeGzipFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write)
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
      {
        GzipBlockWriter gzip(file);
        std::ostream out(&gzip);
        write(out);
        ok = out.good() && gzip.finish();
      }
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
  if (ok && std::rename(temporary.c_str(), path.c_str()) == 0)
    return true;
  std::remove(temporary.c_str());
  return false;
}

std::unique_ptr<std::istream> openMaybeGzipped(const std::string& path)
{
  auto file = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
  if (!file->good())
    return nullptr;
  const int b0 = file->get();
  const int b1 = file->get();
  const bool gzip = b0 == 0x1f && b1 == 0x8b;
  file->clear();
  file->seekg(0);
  if (!gzip)
    return file;
  return std::make_unique<OwningInput>(std::make_unique<GzipBlockReader>(std::move(file)));
}
