#include "app/common/gzipfile.h"

#include "app/common/atomicfile.h"
#include "app/common/gzipblockreader.h"
#include "app/common/gzipblockwriter.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
// Deflate's greatest expansion: one byte stands for at most 1032.
const std::uintmax_t MOST_GZIP_EXPANSION = 1032;

// The bytes a gzip file unpacks to, as the block reader gives them (its
// members in a row, up to a corrupt or cut one), counted without keeping
// them; at most limit. A saved state's counts are checked against what is
// left of these, so a lying count is refused before anything is sized.
std::uintmax_t unpackedSize(std::istream& file, std::uintmax_t limit)
{
  z_stream z = {};
  if (inflateInit2(&z, 15 + 16) != Z_OK)
    return limit;
  std::vector<char> input(std::size_t(1) << 16);
  std::vector<char> output(std::size_t(1) << 18);
  std::uintmax_t total = 0;
  bool memberEnded = false;
  while (total < limit)
  {
    if (z.avail_in == 0)
    {
      file.read(input.data(), static_cast<std::streamsize>(input.size()));
      z.next_in = reinterpret_cast<Bytef*>(input.data());
      z.avail_in = static_cast<uInt>(file.gcount());
      if (z.avail_in == 0)
        break;
    }
    if (memberEnded && inflateReset(&z) != Z_OK)
      break;
    z.next_out = reinterpret_cast<Bytef*>(output.data());
    z.avail_out = static_cast<uInt>(output.size());
    const int ret = inflate(&z, Z_NO_FLUSH);
    total += output.size() - z.avail_out;
    memberEnded = ret == Z_STREAM_END;
    if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR)
      break;
  }
  inflateEnd(&z);
  return std::min(total, limit);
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
  file->clear();
  file->seekg(0);
  if (mostBytes)
  {
    const std::uintmax_t bytes = size > 0 ? static_cast<std::uintmax_t>(size) : 0;
    *mostBytes = gzip ? unpackedSize(*file, bytes * MOST_GZIP_EXPANSION) : bytes;
    file->clear();
    file->seekg(0);
  }
  if (!gzip)
    return file;
  return std::make_unique<OwningInput>(std::make_unique<GzipBlockReader>(std::move(file)));
}
