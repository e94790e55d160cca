/*
 * Builds the colour from three overlapping ramps over t.
 */
#include "vis/common/rainbow.h"

#include <algorithm>
#include <cmath>

void ColorMapRainbow::map(float value, float& r, float& g, float& b) const
{
  float v = prepare(value);
  v = std::min(std::max(v, 0.0f), 1.0f);
  // t runs from 0.8 to 5.2: v = 0 gives blue 0.8, v = 0.5 full green and v = 1 red 0.8.
  const float t = 4.4f * v + 0.8f;
  r = std::max(0.0f, (3 - std::fabs(t - 4) - std::fabs(t - 5)) * 0.5f);
  g = std::max(0.0f, (4 - std::fabs(t - 2) - std::fabs(t - 4)) * 0.5f);
  b = std::max(0.0f, (3 - std::fabs(t - 1) - std::fabs(t - 2)) * 0.5f);
  applyDeltas(r, g, b);
}
