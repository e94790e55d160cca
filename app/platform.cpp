/*
 * Settles the Qt platform, runtime folder, OpenGL format and heap behaviour. The first three work
 * through environment variables and static Qt defaults, so they belong before the application
 * object is built.
 */
#include "app/platform.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSurfaceFormat>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <string>

void chooseQtPlatform()
{
  // An empty variable counts as unset; a platform already chosen is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void provideRuntimeFolder()
{
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    return;
  const QByteArray tmp = qgetenv("TMPDIR");
  // With TMPDIR unset and user id 1000 this gives /tmp/runtime-1000.
  const std::string dir = (tmp.isEmpty() ? std::string("/tmp") : tmp.toStdString()) + "/runtime-" +
                          std::to_string(static_cast<unsigned long>(geteuid()));
  // A folder that already exists goes on to the checks below.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return;
  // Someone else's folder, a link or a looser mode is no private runtime folder.
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 0777) != 0700)
    return;
  qputenv("XDG_RUNTIME_DIR", QByteArray(dir.c_str()));
}

void requestOpenGLFormat()
{
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setSamples(4);
  format.setDepthBufferSize(24);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  // Without this a 3.x request yields a core context and every glBegin fails silently.
  format.setOption(QSurfaceFormat::DeprecatedFunctions);
  QSurfaceFormat::setDefaultFormat(format);
}

bool platformCanDraw()
{
  // The name is empty until the application object exists, which would pass as drawable.
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void keepFreedMemoryForDrawing()
{
#if defined(__GLIBC__)
  // Requests below 32 MiB normally come from the heap, which keeps up to 64 MiB free at its top.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}
