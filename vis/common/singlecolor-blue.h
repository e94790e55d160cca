#ifndef YB_VIS_COMMON_SINGLECOLORBLUE_H
#define YB_VIS_COMMON_SINGLECOLORBLUE_H

#include "vis/common/colormap.h"

// Colour map 8, "SingleColorBlue": dark grey, then pale to full blue.
class ColorMapSingleColorBlue : public ColorMap
{
public:
  void map(float value, float& r, float& g, float& b) const override;
  QString getName() const override { return QStringLiteral("SingleColorBlue"); }
  int getType() const override { return 8; }
};

#endif
