#include "app/common/picturefile.h"

#include "app/common/atomicfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <ostream>

bool writePictureFile(const QImage& image, const QString& fileName, std::string& reason, const char* format)
{
  if (image.isNull())
  {
    reason = "there is no picture to write";
    return false;
  }
  // Encoded in memory first: the encoder's own failure is told apart from
  // the disk's, and the file gets only whole pictures.
  QByteArray encoded;
  {
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format ? QByteArray(format) : QFileInfo(fileName).suffix().toLower().toLatin1());
    if (!writer.write(image))
    {
      reason = writer.errorString().toLocal8Bit().toStdString();
      return false;
    }
  }
  const auto bytes = [&encoded](std::ostream& out)
  {
    out.write(encoded.constData(), encoded.size());
    return out.good();
  };
  return writeFileAtomically(QFile::encodeName(fileName).toStdString(), bytes, &reason);
}
