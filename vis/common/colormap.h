#ifndef YB_VIS_COMMON_COLORMAP_H
#define YB_VIS_COMMON_COLORMAP_H

#include <QString>

// Turns a normalised value (nominally in [0, 1]) into an RGB colour: the
// value is reversed if asked, quantised into _bins bins, put through the
// map's formula, and the colour shifted by the hue, saturation and value
// offsets. The alpha is what the layers pair with the colours; the map never
// uses it. map() is const, allocates nothing and takes no lock: it runs per
// vertex per frame.
class ColorMap
{
public:
  ColorMap();
  virtual ~ColorMap() {}

  virtual void map(float value, float& r, float& g, float& b) const = 0;
  virtual QString getName() const = 0;
  virtual int getType() const = 0;

  // Lower edge of v's bin (1.0 goes to the last bin). NaN bins as 0, and
  // n v is clamped into the int range first; a count below 1 counts as 1.
  void bin(float& v) const;
  // Hue in turns [0, 1).
  void rgb2hsv(float r, float g, float b, float& h, float& s, float& v) const;
  void hsv2rgb(float h, float s, float v, float& r, float& g, float& b) const;
  void applyDeltas(float& r, float& g, float& b) const;

  bool _reverse;
  int _bins;
  float _hueOffset;
  float _saturationOffset;
  float _valueOffset;
  float _alpha;

protected:
  // Reverse and bin: the steps every map but the fixed one starts with.
  float prepare(float value) const;
  // The single-colour maps: dark grey up to 0.025, then the full channel
  // at 1 and the other two at (1 - v) / 1.5.
  static void singleColor(float v, float& full, float& other1, float& other2);
};

#endif
