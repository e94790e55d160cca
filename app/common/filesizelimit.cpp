/*
 * Sets a process-wide signal disposition, shared by all threads and kept across exec.
 */
#include "app/common/filesizelimit.h"

#include <csignal>

void treatFileSizeLimitAsFullDisk()
{
  std::signal(SIGXFSZ, SIG_IGN);
}
