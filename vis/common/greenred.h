#ifndef YB_VIS_COMMON_GREENRED_H
#define YB_VIS_COMMON_GREENRED_H

#include "vis/common/colormap.h"

// Colour map 4, "Green/Red": green below the middle, black at 0.5, red above.
class ColorMapGreenRed : public ColorMap
{
public:
  void map(float value, float& r, float& g, float& b) const override;
  QString getName() const override { return QStringLiteral("Green/Red"); }
  int getType() const override { return 4; }
};

#endif
