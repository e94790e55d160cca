/*
 * Reads the colour through qreal temporaries, the type getRgbF is given here, then narrows to
 * float.
 */
#include "vis/common/fixed.h"

void ColorMapFixed::map(float, float& r, float& g, float& b) const
{
  qreal red, green, blue;
  _color.getRgbF(&red, &green, &blue);
  r = static_cast<float>(red);
  g = static_cast<float>(green);
  b = static_cast<float>(blue);
  applyDeltas(r, g, b);
}
