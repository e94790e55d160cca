#ifndef YB_VIS_COMMON_SINGLECOLORGREEN_H
#define YB_VIS_COMMON_SINGLECOLORGREEN_H

#include "vis/common/colormap.h"

// Colour map 7, "SingleColorGreen": dark grey, then pale to full green.
class ColorMapSingleColorGreen : public ColorMap
{
public:
  void map(float value, float& r, float& g, float& b) const override;
  QString getName() const override { return QStringLiteral("SingleColorGreen"); }
  int getType() const override { return 7; }
};

#endif
