#ifndef YB_VIS_COMMON_SCALARNORMALIZER_H
#define YB_VIS_COMMON_SCALARNORMALIZER_H

#include <algorithm>

// Maps values into [0, 1] over a range that is either fixed by the user or
// copied from a grid's minimum and maximum on every refresh.
class ScalarNormalizer
{
public:
  ScalarNormalizer(float minimum, float maximum) : _min(minimum), _max(maximum), _fixed(true) {}
  virtual ~ScalarNormalizer() {}

  // Clamped into the range, then scaled: below gives 0, above gives 1. A
  // range of zero width (a constant field) gives 0 rather than 0/0.
  float normalize(float value) const
  {
    if (_max == _min)
      return 0;
    return (std::min(std::max(value, _min), _max) - _min) / (_max - _min);
  }
  float denormalize(float t) const { return (_max - _min) * t + _min; }

  float _min;
  float _max;
  bool _fixed;
};

#endif
