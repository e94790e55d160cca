/*
 * Lets singleColor fill the channels with red in the leading place.
 */
#include "vis/common/singlecolor-red.h"

void ColorMapSingleColorRed::map(float value, float& r, float& g, float& b) const
{
  const float v = prepare(value);
  singleColor(v, r, g, b);
  applyDeltas(r, g, b);
}
