/*
 * Asks for a picture's file name and renders a plot off screen into an image file of a size
 * independent of the widget's.
 */
#include "gui/plotpicture.h"

#include <qwt_plot.h>
#include <qwt_plot_renderer.h>

#include <QFileDialog>
#include <QImage>

#include <iostream>

QString askPictureFileName(QWidget* parent, const QString& caption, const QString& filter)
{
  return QFileDialog::getSaveFileName(parent, caption, QStringLiteral("."), filter);
}

bool savePlotPicture(QwtPlot& plot, const QSize& size, const QString& fileName)
{
  QImage picture(size, QImage::Format_RGB32);
  // A new QImage has uninitialised pixels, so it is filled before the renderer paints on it.
  picture.fill(3u);
  QwtPlotRenderer renderer;
  renderer.setDiscardFlags(QwtPlotRenderer::DiscardTitle | QwtPlotRenderer::DiscardLegend);
  renderer.setLayoutFlag(QwtPlotRenderer::FrameWithScales);
  renderer.renderTo(&plot, picture);
  if (picture.save(fileName))
    return true;
  std::cerr << "Failed to save picture '" << fileName.toStdString() << "'." << std::endl;
  return false;
}
