#ifndef YB_APP_COMMON_FILESIZELIMIT_H
#define YB_APP_COMMON_FILESIZELIMIT_H

// A write past the file size limit (ulimit -f) sends SIGXFSZ, which kills
// the process unless caught: the run would end with a temporary left and no
// word of what was lost. Ignored, the write fails with EFBIG instead, and
// every writer treats that as it treats a full disk. Call first in main,
// before any thread exists.
void treatFileSizeLimitAsFullDisk();

#endif
