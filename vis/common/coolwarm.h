#ifndef YB_VIS_COMMON_COOLWARM_H
#define YB_VIS_COMMON_COOLWARM_H

#include "vis/common/colormap.h"

// Colour map 3, "Cool/warm": blue below the middle, white at 0.5, red above.
class ColorMapCoolWarm : public ColorMap
{
public:
  void map(float value, float& r, float& g, float& b) const override;
  QString getName() const override { return QStringLiteral("Cool/warm"); }
  int getType() const override { return 3; }
};

#endif
