/*
 * Two hues whose saturation grows with distance from 0.5, reaching 0.91 at 0 and 1.
 */
#include "vis/common/coolwarm.h"

void ColorMapCoolWarm::map(float value, float& r, float& g, float& b) const
{
  const float v = prepare(value);
  if (v < 0.5f)
    hsv2rgb(0.6667f, (0.5f - v) / 0.55f, 1, r, g, b);
  else
    hsv2rgb(0, (v - 0.5f) / 0.55f, 1, r, g, b);
  applyDeltas(r, g, b);
}
