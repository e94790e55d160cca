#ifndef YB_VIS_COMMON_FIRE_H
#define YB_VIS_COMMON_FIRE_H

#include "vis/common/colormap.h"

// Colour map 2, "Fire": black, red, yellow, white in thirds.
class ColorMapFire : public ColorMap
{
public:
  void map(float value, float& r, float& g, float& b) const override;
  QString getName() const override { return QStringLiteral("Fire"); }
  int getType() const override { return 2; }
};

#endif
