#include "app/common/outputfilestream.h"

#include <ext/stdio_filebuf.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

OutputFileStream::OutputFileStream(const std::string& path) : std::ostream(nullptr)
{
  _fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (_fd < 0)
  {
    const int error = errno;
    struct stat named;
    // O_NOFOLLOW's refusal is ELOOP, whose text speaks of too many links.
    if (error == ELOOP && ::lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode))
      _openFailure = "it is a symbolic link, which outputs never write through";
    else
      _openFailure = std::strerror(error);
    setstate(std::ios::badbit);
    return;
  }
  // The buffer owns the descriptor and closes it.
  _buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(_fd, std::ios::out);
  rdbuf(_buffer.get());
}

// The buffer writes its last bytes and closes the file as it goes.
OutputFileStream::~OutputFileStream() = default;

bool OutputFileStream::isStillNamed() const
{
  struct stat file;
  return _fd < 0 || ::fstat(_fd, &file) != 0 || file.st_nlink > 0;
}
