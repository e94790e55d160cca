#ifndef YB_VIS_COMMON_RAINBOW_H
#define YB_VIS_COMMON_RAINBOW_H

#include "vis/common/colormap.h"

// Colour map 0, "Rainbow": blue through cyan, green and yellow to red.
class ColorMapRainbow : public ColorMap
{
public:
  void map(float value, float& r, float& g, float& b) const override;
  QString getName() const override { return QStringLiteral("Rainbow"); }
  int getType() const override { return 0; }
};

#endif
