/*
 * Turns fuzz input into what the readers take: bytes can be gzipped, then written to a scratch
 * file whose name goes to the reader, while shipped files are found under the source tree. A file
 * that can't be written or a failed zlib set-up throws std::runtime_error. Silencing the streams
 * lasts for the rest of the process.
 */
#include "tests/fuzz/fuzzsupport.h"

#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <streambuf>

namespace fuzz
{
namespace
{
class NullBuffer : public std::streambuf
{
protected:
  // not_eof never yields EOF, so each write counts as done and the streams don't turn bad.
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};
}  // namespace

void quietStreams()
{
  // Never destroyed: the standard streams are flushed after static objects
  // are gone, and must not find their buffer destroyed then.
  static NullBuffer* const nowhere = new NullBuffer;
  std::cout.rdbuf(nowhere);
  std::cerr.rdbuf(nowhere);
}

std::string writeScratchFile(const std::string& bytes, const std::string& suffix)
{
  const char* tmp = std::getenv("TMPDIR");
  // The process id keeps parallel runs apart; a later call with the same suffix overwrites the
  // file.
  const std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/yb-fuzz-" + std::to_string(getpid()) + suffix;
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check, so that a failed final flush is noticed too.
  out.close();
  if (!out)
    throw std::runtime_error("fuzz: cannot write " + name);
  return name;
}

std::string gzipped(const std::string& bytes)
{
  z_stream z{};
  // 15 is the largest window; adding 16 asks zlib for a gzip header and trailer.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("fuzz: deflateInit2");
  // Sized for the worst case, so one deflate call with Z_FINISH is enough; the surplus is cut off
  // afterwards.
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string sourcePath(const std::string& relative)
{
  return std::string(YB_SOURCE_DIR) + "/" + relative;
}
}  // namespace fuzz
