#include "app/common/platform.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSurfaceFormat>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <cerrno>
#include <string>
#include <vector>

void chooseQtPlatform()
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void provideRuntimeFolder()
{
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    return;
  const QByteArray tmp = qgetenv("TMPDIR");
  const std::string dir = (tmp.isEmpty() ? std::string("/tmp") : tmp.toStdString()) + "/runtime-" +
                          std::to_string(static_cast<unsigned long>(geteuid()));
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
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void keepFreedMemoryForDrawing()
{
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

#if defined(__SANITIZE_ADDRESS__)
namespace
{
// Mesa's drivers live in a "dri" folder and end in "_dri.so".
int collectDriver(dl_phdr_info* info, size_t, void* drivers)
{
  const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
  const std::string suffix = "_dri.so";
  if (name.find("/dri/") != std::string::npos && name.size() > suffix.size() &&
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    static_cast<std::vector<std::string>*>(drivers)->push_back(name);
  return 0;
}
}  // namespace
#endif

void keepGraphicsDriverLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
  // Collected first: dlopen must not run under dl_iterate_phdr's lock.
  std::vector<std::string> drivers;
  dl_iterate_phdr(collectDriver, &drivers);
  // The handles are never closed: the reference each holds is the point.
  for (const std::string& driver : drivers)
    dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}
