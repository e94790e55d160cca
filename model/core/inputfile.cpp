/*
 * Opens a text file by name and hands out its bytes in checked blocks, turning a failure into an
 * exception. The constructor tests the name, opens it and compares its size with the limit; read
 * then fetches a block and passes it through check, which carries the byte and line counts from
 * block to block. readAll repeats read until it returns 0, and readTextFile does so on a
 * temporary, whose destructor closes the descriptor on return or throw.
 */
#include "model/core/inputfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
const std::size_t BYTE_ORDER_MARK_SIZE = 3;
const std::size_t BLOCK_SIZE = std::size_t(1) << 16;
}  // namespace

NotRegularFile::NotRegularFile(const std::string& name) : InputFileRefused("'" + name + "' is not a regular file") {}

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

TextInputFile::TextInputFile(const std::string& kind, const std::string& name, std::uintmax_t maxBytes)
  : _kind(kind),
    _name(name),
    _maxBytes(maxBytes),
    _fd(-1),
    _checked(0),
    _line(1)
{
  requireRegularFile(name);
  _fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (_fd < 0)
    refuse(std::strerror(errno));
  struct stat info;
  if (::fstat(_fd, &info) != 0)
  {
    // Kept because close may change errno. A constructor that throws gets no destructor call, so
    // the descriptor is closed here.
    const int error = errno;
    ::close(_fd);
    _fd = -1;
    refuse(std::strerror(error));
  }
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
  {
    ::close(_fd);
    _fd = -1;
    refuse("it is " + std::to_string(static_cast<std::uintmax_t>(info.st_size)) +
           " bytes long, more than the limit of " + std::to_string(maxBytes) + " bytes");
  }
}

TextInputFile::~TextInputFile()
{
  if (_fd >= 0)
    ::close(_fd);
}

std::size_t TextInputFile::read(char* bytes, std::size_t size)
{
  for (;;)
  {
    const ssize_t n = ::read(_fd, bytes, size);
    // A signal that interrupts the call before data arrives is no failure, so the read is
    // repeated.
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      refuse(std::strerror(errno));
    if (n == 0)
      return 0;
    // A block that was only the byte-order mark is no end.
    if (const std::size_t text = check(bytes, static_cast<std::size_t>(n)))
      return text;
  }
}

std::string TextInputFile::readAll()
{
  std::string text;
  char block[BLOCK_SIZE];
  while (const std::size_t n = read(block, sizeof block))
    text.append(block, n);
  return text;
}

int TextInputFile::release()
{
  const int fd = _fd;
  _fd = -1;
  return fd;
}

// Subtracting the capped count keeps the unsigned difference from wrapping: with a limit of 10 and
// 8 bytes checked, a block of 3 exceeds the 2 left.
std::size_t TextInputFile::check(char* bytes, std::size_t n)
{
  // A file that grew since it was opened, or a packed one, meets the limit here.
  if (n > _maxBytes - std::min(_checked, _maxBytes))
    refuse("it is more than the limit of " + std::to_string(_maxBytes) + " bytes long");
  const bool first = _checked == 0;
  _checked += n;
  if (const void* nul = std::memchr(bytes, '\0', n))
  {
    const std::size_t before = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes);
    refuse("it holds a NUL byte on line " +
           std::to_string(_line + static_cast<std::uintmax_t>(std::count(bytes, bytes + before, '\n'))) +
           ", so it is no text file");
  }
  _line += static_cast<std::uintmax_t>(std::count(bytes, bytes + n, '\n'));
  if (first && n >= BYTE_ORDER_MARK_SIZE && std::memcmp(bytes, BYTE_ORDER_MARK, BYTE_ORDER_MARK_SIZE) == 0)
  {
    // The ranges overlap, hence memmove. A block of 5 bytes returns 2, though _checked counts all
    // 5.
    std::memmove(bytes, bytes + BYTE_ORDER_MARK_SIZE, n - BYTE_ORDER_MARK_SIZE);
    return n - BYTE_ORDER_MARK_SIZE;
  }
  return n;
}

void TextInputFile::refuse(const std::string& reason) const
{
  throw InputFileRefused("Cannot read " + _kind + " '" + _name + "': " + reason);
}

std::string readTextFile(const std::string& kind, const std::string& name, std::uintmax_t maxBytes)
{
  return TextInputFile(kind, name, maxBytes).readAll();
}
