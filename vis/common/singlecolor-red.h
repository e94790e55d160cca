#ifndef YB_VIS_COMMON_SINGLECOLORRED_H
#define YB_VIS_COMMON_SINGLECOLORRED_H

#include "vis/common/colormap.h"

// Colour map 6, "SingleColorRed": dark grey, then pink deepening to red.
class ColorMapSingleColorRed : public ColorMap
{
public:
  void map(float value, float& r, float& g, float& b) const override;
  QString getName() const override { return QStringLiteral("SingleColorRed"); }
  int getType() const override { return 6; }
};

#endif
