#ifndef YB_APP_COMMON_PICTUREFILE_H
#define YB_APP_COMMON_PICTUREFILE_H

#include <QString>

#include <string>

class QImage;

// Writes image to fileName as states are written (app/common/atomicfile.h): the
// encoded picture goes to a temporary file beside it, whose close is
// checked, and is renamed over fileName once whole. A failure (a full disk,
// a size limit, a missing folder, a null image) leaves no file and nothing
// under fileName but what was there, and gives the reason in reason. The
// format is a Qt image format name ("png"); none takes it from the suffix.
// Every picture of the programs is written through here.
bool writePictureFile(const QImage& image, const QString& fileName, std::string& reason, const char* format = nullptr);

#endif
