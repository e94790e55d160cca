#include "vis/common/colormapwidget.h"

#include "vis/common/colormap.h"

#include <QPainter>

#include <limits>

ColorMapWidget::ColorMapWidget(QWidget* parent) : QWidget(parent, Qt::WindowFlags()), _pColorMap(nullptr)
{
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(false);
}

void ColorMapWidget::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  if (!_pColorMap)
  {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  const int n = _pColorMap->_bins;
  if (n < 1)
    return;
  painter.scale(static_cast<double>(width()) / n, 1);
  for (int i = 0; i < n; ++i)
  {
    const float v = static_cast<float>(i) / static_cast<float>(n) + std::numeric_limits<float>::epsilon();
    float r, g, b;
    _pColorMap->map(v, r, g, b);
    // The whole column of the bin, from i to i + 1: a pen-drawn rectangle
    // of zero width would centre on the bin's left edge.
    painter.fillRect(QRectF(i, 0, 1, height()), QColor::fromRgbF(r, g, b, 1));
  }
}
