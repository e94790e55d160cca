/*
 * Declares the greyscale colour map, whose type number 1 is also the case under which newColorMap
 * builds it.
 */
#ifndef YB_VIS_COMMON_BLACKWHITE_H
#define YB_VIS_COMMON_BLACKWHITE_H

#include "vis/common/colormap.h"

// Colour map 1, "Grayscale": grey of the value.
class ColorMapBlackWhite : public ColorMap
{
public:
  void map(float value, float& r, float& g, float& b) const override;
  QString getName() const override { return QStringLiteral("Grayscale"); }
  int getType() const override { return 1; }
};

#endif
