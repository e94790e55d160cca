/*
 * Fills red, green and blue one after another, a third of the range each: 0.5 gives (1, 0.5, 0)
 * before the offsets.
 */
#include "vis/common/fire.h"

#include <algorithm>

void ColorMapFire::map(float value, float& r, float& g, float& b) const
{
  const float v = prepare(value);
  const float third = 0.333333343f;
  r = 3 * std::min(v, third);
  g = 3 * std::min(std::max(v - third, 0.0f), third);
  b = 3 * std::min(std::max((v - third) - third, 0.0f), third);
  applyDeltas(r, g, b);
}
