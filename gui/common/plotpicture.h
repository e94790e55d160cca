#ifndef YB_GUI_COMMON_PLOTPICTURE_H
#define YB_GUI_COMMON_PLOTPICTURE_H

#include <QSize>
#include <QString>

class QWidget;
class QwtPlot;

// Asks for the name of a picture to save (caption "Save As", start folder
// ".", the image filter); empty when the dialog is cancelled. A name without
// a suffix comes back with ".png", and an existing file of that name is
// replaced only when the user says so.
QString askPictureFileName(QWidget* parent, const QString& caption, const QString& filter);

// The name a picture chosen as chosen is written under: chosen, with ".png"
// added unless its suffix names a format pictures can be written in, as the
// view's own pictures get their suffix.
QString pictureFileName(const QString& chosen);

// Renders plot, without its title and legend and with its frame around the
// scales, into a 32-bit RGB picture of the given size (first filled with the
// pixel value 3) and writes it under pictureFileName(chosen), the format
// from the suffix, whole or not at all (app/common/picturefile.h). A write that
// fails prints "Failed to save picture '<name>': <reason>." on standard
// error and shows it in a critical box over the plot's window.
bool savePlotPicture(QwtPlot& plot, const QSize& size, const QString& chosen);

#endif
