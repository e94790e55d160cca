/*
 * Lets singleColor fill the channels with green in the leading place.
 */
#include "vis/common/singlecolor-green.h"

void ColorMapSingleColorGreen::map(float value, float& r, float& g, float& b) const
{
  const float v = prepare(value);
  singleColor(v, g, r, b);
  applyDeltas(r, g, b);
}
