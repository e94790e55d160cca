/*
 * Turns a plot into a picture file in two separate steps: a dialog yields a name, then the plot is
 * rendered off screen and written under the name that pictureFileName settles. The caller checks
 * for an empty name between the two, since pictureFileName would turn an empty one into ".png".
 */
#include "gui/common/plotpicture.h"

#include "app/common/picturefile.h"

#include <qwt_plot.h>
#include <qwt_plot_renderer.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMessageBox>

#include <iostream>
#include <string>

QString askPictureFileName(QWidget* parent, const QString& caption, const QString& filter)
{
  // The dialog adds the ".png" a name without a suffix is written with, so
  // that it asks before replacing the file that is written.
  QFileDialog dialog(parent, caption, QStringLiteral("."), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("png"));
  // value(0) gives an empty string, not an invalid access, if the list has no entry.
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString pictureFileName(const QString& chosen)
{
  // Only the part after the last dot counts, lower-cased to match Qt's format names: "run.PNG"
  // stays as it is, "run.v2" becomes "run.v2.png".
  const QByteArray suffix = QFileInfo(chosen).suffix().toLower().toLatin1();
  if (!suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix))
    return chosen;
  return chosen + QStringLiteral(".png");
}

bool savePlotPicture(QwtPlot& plot, const QSize& size, const QString& chosen)
{
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(3u);
  QwtPlotRenderer renderer;
  renderer.setDiscardFlags(QwtPlotRenderer::DiscardTitle | QwtPlotRenderer::DiscardLegend);
  renderer.setLayoutFlag(QwtPlotRenderer::FrameWithScales);
  renderer.renderTo(&plot, picture);
  const QString fileName = pictureFileName(chosen);
  std::string reason;
  if (writePictureFile(picture, fileName, reason))
    return true;
  const QString text = "Failed to save picture '" + fileName + "': " + QString::fromLocal8Bit(reason.c_str()) + ".";
  std::cerr << text.toLocal8Bit().constData() << std::endl;
  QMessageBox::critical(plot.window(), QStringLiteral("Vantor"), text);
  return false;
}
