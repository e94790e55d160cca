/*
 * Lets singleColor fill the channels with blue in the leading place.
 */
#include "vis/common/singlecolor-blue.h"

void ColorMapSingleColorBlue::map(float value, float& r, float& g, float& b) const
{
  const float v = prepare(value);
  singleColor(v, b, r, g);
  applyDeltas(r, g, b);
}
