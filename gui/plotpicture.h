#ifndef YB_GUI_PLOTPICTURE_H
#define YB_GUI_PLOTPICTURE_H

#include <QSize>
#include <QString>

class QWidget;
class QwtPlot;

// Asks for the name of a picture to save (caption "Save As", start folder
// ".", the image filter); empty when the dialog is cancelled.
QString askPictureFileName(QWidget* parent, const QString& caption, const QString& filter);

// Renders plot, without its title and legend and with its frame around the
// scales, into a 32-bit RGB picture of the given size (first filled with the
// pixel value 3) and writes it, the format from the name's suffix. A write
// that fails prints "Failed to save picture '<name>'." on standard error.
bool savePlotPicture(QwtPlot& plot, const QSize& size, const QString& fileName);

#endif
