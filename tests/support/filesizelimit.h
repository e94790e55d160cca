#ifndef YB_TESTS_SUPPORT_FILESIZELIMIT_H
#define YB_TESTS_SUPPORT_FILESIZELIMIT_H

#include <csignal>
#include <iostream>
#include <stdexcept>
#include <sys/resource.h>

// For one scope the file system refuses every byte of a file beyond the
// given size, as a full disk would (the write fails with EFBIG instead of
// the process being killed by SIGXFSZ).
class FileSizeLimit
{
public:
  explicit FileSizeLimit(rlim_t bytes)
  {
    if (::getrlimit(RLIMIT_FSIZE, &_old) != 0)
      throw std::runtime_error("FileSizeLimit: getrlimit failed");
    _oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = _old;
    small.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
      throw std::runtime_error("FileSizeLimit: setrlimit failed");
  }
  ~FileSizeLimit()
  {
    ::setrlimit(RLIMIT_FSIZE, &_old);
    ::signal(SIGXFSZ, _oldHandler);
    // Standard error or output sent to a file longer than the limit failed
    // their writes meanwhile; later messages must not be lost with them.
    std::cerr.clear();
    std::cout.clear();
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit _old;
  void (*_oldHandler)(int);
};

#endif
