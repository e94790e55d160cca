/*
 * Holds the steps that colour maps share around their own formulas. prepare reverses and bins the
 * value, the map's formula turns it into a colour, and applyDeltas shifts that colour by going to
 * HSV and back. The methods are const and only read the settings, so a changed setting shows in
 * the next mapped value.
 */
#include "vis/common/colormap.h"

#include <algorithm>
#include <cmath>

ColorMap::ColorMap() : _reverse(false), _bins(512), _hueOffset(0), _saturationOffset(0), _valueOffset(0), _alpha(0.2f)
{
}

void ColorMap::bin(float& v) const
{
  const float n = static_cast<float>(std::max(_bins, 1));
  float nv = n * v;
  // A constant field normalises as 0/0; values far out of range would
  // overflow the truncation.
  if (std::isnan(nv))
    nv = 0;
  nv = std::min(std::max(nv, -2147483648.0f), 2147483520.0f);
  float x = static_cast<float>(static_cast<int>(nv));
  // A v of 1 gives x = n; with 4 bins it drops to 3 and returns 0.75, just as 0.8 does.
  if (x == n)
    x = x - 1;
  v = x / n;
}

void ColorMap::rgb2hsv(float r, float g, float b, float& h, float& s, float& v) const
{
  const float maximum = std::max(r, std::max(g, b));
  v = maximum;
  if (maximum <= 1e-5f)
  {
    s = 0;
    h = 0;
    return;
  }
  const float d = maximum - std::min(r, std::min(g, b));
  s = d / maximum;
  if (s == 0)
  {
    h = 0;
    return;
  }
  if (r == maximum)
    h = (g - b) / d;
  else if (g == maximum)
    h = (b - r) / d + 2;
  else
    h = (r - g) / d + 4;
  h = h / 6;
  // Red with more blue than green comes out negative: (1, 0, 0.5) gives -0.5 / 6, which wraps to
  // about 0.917.
  if (h < 0)
    h = h + 1;
}

void ColorMap::hsv2rgb(float h, float s, float v, float& r, float& g, float& b) const
{
  const int i = static_cast<int>(6 * h);
  const float f = 6 * h - i;
  const float p = v * (1 - s);
  const float q = v * (1 - s * f);
  const float t = v * (1 - s * (1 - f));
  switch (i)
  {
    case 0:
    // A hue of exactly 1, which applyDeltas lets through, gives i = 6 and is the same red as hue
    // 0.
    case 6: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: break;
  }
}

void ColorMap::applyDeltas(float& r, float& g, float& b) const
{
  float h, s, v;
  rgb2hsv(r, g, b, h, s, v);
  h = h + _hueOffset;
  while (h < 0)
    h = h + 1;
  while (h > 1)
    h = h - 1;
  // Greys arrive with hue 0 and saturation 0, so a positive saturation offset tints them with the
  // hue offset's colour.
  s = std::min(std::max(s + _saturationOffset, 0.0f), 1.0f);
  v = std::min(std::max(v + _valueOffset, 0.0f), 1.0f);
  hsv2rgb(h, s, v, r, g, b);
}

float ColorMap::prepare(float value) const
{
  float v = _reverse ? 1 - value : value;
  bin(v);
  return v;
}

void ColorMap::singleColor(float v, float& full, float& other1, float& other2)
{
  if (static_cast<double>(v) > 0.025)
  {
    full = 1;
    other1 = other2 = (1 - v) / 1.5f;
  }
  else
    full = other1 = other2 = v;
}
