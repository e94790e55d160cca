/*
 * Two hues whose brightness grows with distance from 0.5, reaching 0.91 at 0 and 1.
 */
#include "vis/common/greenred.h"

void ColorMapGreenRed::map(float value, float& r, float& g, float& b) const
{
  const float v = prepare(value);
  if (v < 0.5f)
    hsv2rgb(0.3333f, 1, (0.5f - v) / 0.55f, r, g, b);
  else
    hsv2rgb(0, 1, (v - 0.5f) / 0.55f, r, g, b);
  applyDeltas(r, g, b);
}
