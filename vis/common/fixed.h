#ifndef YB_VIS_COMMON_FIXED_H
#define YB_VIS_COMMON_FIXED_H

#include "vis/common/colormap.h"

#include <QColor>

// Colour map 5, "Fixed": one stored colour whatever the value (only the
// offsets apply; reverse and bins have no effect).
class ColorMapFixed : public ColorMap
{
public:
  explicit ColorMapFixed(const QColor& color) : _color(color) {}
  void map(float value, float& r, float& g, float& b) const override;
  QString getName() const override { return QStringLiteral("Fixed"); }
  int getType() const override { return 5; }

  QColor _color;
};

#endif
