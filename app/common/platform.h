#ifndef YB_APP_COMMON_PLATFORM_H
#define YB_APP_COMMON_PLATFORM_H

// Window-system set-up that must happen before the QApplication exists.

// A cluster node has no X display, and Qt's default platform would abort
// there: without DISPLAY (and no platform chosen by the user) Qt runs on its
// offscreen platform, where everything but OpenGL pictures works.
void chooseQtPlatform();

// Qt warns on standard error at every start when XDG_RUNTIME_DIR is unset,
// as it usually is on a cluster node. Without the variable the program uses
// a private folder of its own, TMPDIR (or /tmp) + "/runtime-" + the user id,
// made with mode 0700 when missing; a folder of that name that is not a
// directory of this user with mode 0700 is not used (Qt then warns as before).
void provideRuntimeFolder();

// The OpenGL view draws with the fixed-function pipeline, so the default
// format asks for a compatibility context that keeps the deprecated calls.
void requestOpenGLFormat();

// Whether the platform in use can make OpenGL contexts (pictures need one).
// Call once the QApplication exists.
bool platformCanDraw();

// Mesa's software OpenGL takes and frees a large block for every batch it
// draws. glibc gave the freed top of the heap back to the kernel each time,
// and the next batch faulted it in again: most of a frame of the agent
// layer went there. A process that draws keeps up to 64 MiB of freed heap
// and takes blocks up to 32 MiB from the heap, the ceilings glibc's own
// sliding thresholds reach.
void keepFreedMemoryForDrawing();

// Mesa unloads its OpenGL driver when the application's display connection
// closes, before the leak checker looks at the heap: blocks the driver's own
// data still points to then look leaked, made by a module no longer there.
// In a build with the address sanitizer the drivers loaded so far stay
// loaded to the end of the process; elsewhere this does nothing. Call once
// the QApplication exists (Qt's X platform has loaded the driver by then).
void keepGraphicsDriverLoaded();

#endif
