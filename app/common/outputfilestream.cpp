#include "app/common/outputfilestream.h"

#include "app/common/atomicfile.h"

#include <ext/stdio_filebuf.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Takes the run's lock of an open file. Only another holder refuses it: a
// file system without locks still gets the file, unlocked.
bool lockForTheRun(int fd)
{
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// Whether path still names the open file fd is (another run may have put a
// new file under the name between the open and the lock).
bool stillNames(const std::string& path, int fd)
{
  struct stat named, open;
  return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

// A new file of the run's own under path, locked, for a file that another
// name shares: renamed over path, it leaves the other name's bytes as they
// were, as a state or picture written anew does. -1 with errno set on failure.
int replaceShared(const std::string& path)
{
  std::string temporary;
  const int fd = createTemporaryBeside(path, temporary);
  if (fd < 0)
    return -1;
  ::flock(fd, LOCK_EX | LOCK_NB);
  if (std::rename(temporary.c_str(), path.c_str()) != 0)
  {
    const int error = errno;
    ::close(fd);
    std::remove(temporary.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

// The file fd, locked and named path, made the run's own and empty: a file
// of one name is emptied in place, one another name shares is replaced
// (anything but a regular file is left as it is). The descriptor to write
// to (fd itself, or the new file with fd closed); -1 with errno set on
// failure, fd closed.
int emptiedForTheRun(const std::string& path, int fd, const struct stat& file)
{
  if (!S_ISREG(file.st_mode))
    return fd;
  if (file.st_nlink == 1 && ::ftruncate(fd, 0) == 0)
    return fd;
  const int own = file.st_nlink == 1 ? -1 : replaceShared(path);
  const int error = errno;
  ::close(fd);
  errno = error;
  return own;
}
}  // namespace

OutputFileStream::OutputFileStream(const std::string& path) : std::ostream(nullptr)
{
  // Opened as it is, emptied only once the run holds its lock: a file
  // another run is writing keeps its bytes.
  for (int attempt = 0; _fd < 0 && attempt < 10; ++attempt)
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
    {
      fail(path, errno);
      return;
    }
    if (!lockForTheRun(fd))
    {
      ::close(fd);
      _writtenByAnotherRun = true;
      _openFailure = "another run is writing it";
      setstate(std::ios::badbit);
      return;
    }
    struct stat file;
    if (!stillNames(path, fd) || ::fstat(fd, &file) != 0)
    {
      ::close(fd);  // another file took the name meanwhile: that one is tried
      continue;
    }
    _fd = emptiedForTheRun(path, fd, file);
    if (_fd < 0)
    {
      fail(path, errno);
      return;
    }
  }
  if (_fd < 0)
  {
    fail(path, EAGAIN);
    return;
  }
  // The buffer owns the descriptor and closes it, which ends the lock.
  _buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(_fd, std::ios::out);
  rdbuf(_buffer.get());
}

// The buffer writes its last bytes and closes the file as it goes.
OutputFileStream::~OutputFileStream() = default;

void OutputFileStream::fail(const std::string& path, int error)
{
  struct stat named;
  // O_NOFOLLOW's refusal is ELOOP, whose text speaks of too many links.
  if (error == ELOOP && ::lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode))
    _openFailure = "it is a symbolic link, which outputs never write through";
  else
    _openFailure = std::strerror(error);
  setstate(std::ios::badbit);
}

bool OutputFileStream::isStillNamed() const
{
  struct stat file;
  return _fd < 0 || ::fstat(_fd, &file) != 0 || file.st_nlink > 0;
}
