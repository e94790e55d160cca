/*
 * Puts the prepared value in all three channels, then applies the offsets.
 */
#include "vis/common/blackwhite.h"

void ColorMapBlackWhite::map(float value, float& r, float& g, float& b) const
{
  const float v = prepare(value);
  r = g = b = v;
  applyDeltas(r, g, b);
}
