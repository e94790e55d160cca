/*
 * Writes gzip files through a temporary chain of streams and opens files that may or may not be
 * gzipped. Writing wraps the caller's function in a compressing buffer and hands the result to
 * writeFileAtomically; reading looks at the first two bytes and returns either the plain file or a
 * decompressing stream.
 */
#include "app/gzipfile.h"

#include "app/atomicfile.h"
#include "app/gzipblockreader.h"
#include "app/gzipblockwriter.h"

#include <fstream>
#include <memory>

namespace
{
// Deflate's greatest expansion: one byte stands for at most 1032.
const std::uintmax_t MOST_GZIP_EXPANSION = 1032;

// An input stream that owns its stream buffer.
class OwningInput : public std::istream
{
public:
  // The base is constructed before the member, so buffer.get() is read before the pointer is moved
  // away.
  explicit OwningInput(std::unique_ptr<std::streambuf> buffer) : std::istream(buffer.get()), _buffer(std::move(buffer))
  {
  }

private:
  std::unique_ptr<std::streambuf> _buffer;
};
}  // namespace

bool writeGzipFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write,
                             std::string* reason)
{
  const auto compressed = [&write](std::ostream& file)
  {
    GzipBlockWriter gzip(file);
    std::ostream out(&gzip);
    write(out);
    return out.good() && gzip.finish();
  };
  return writeFileAtomically(path, compressed, reason);
}

std::unique_ptr<std::istream> openMaybeGzipped(const std::string& path, std::uintmax_t* mostBytes)
{
  auto file = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
  if (!file->good())
    return nullptr;
  file->seekg(0, std::ios::end);
  const std::streamoff size = file->tellg();
  file->seekg(0);
  const int b0 = file->get();
  const int b1 = file->get();
  const bool gzip = b0 == 0x1f && b1 == 0x8b;
  // A file shorter than two bytes sets the end and fail bits, which would make the seek below
  // fail.
  file->clear();
  file->seekg(0);
  if (mostBytes)
  {
    const std::uintmax_t bytes = size > 0 ? static_cast<std::uintmax_t>(size) : 0;
    *mostBytes = gzip ? bytes * MOST_GZIP_EXPANSION : bytes;
  }
  if (!gzip)
    return file;
  return std::make_unique<OwningInput>(std::make_unique<GzipBlockReader>(std::move(file)));
}
