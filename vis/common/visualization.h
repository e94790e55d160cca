#ifndef YB_VIS_COMMON_VISUALIZATION_H
#define YB_VIS_COMMON_VISUALIZATION_H

#include "model/core/pos2d.h"

class ColorMap;
class DisplayCopy;

// One drawing layer of the grid view, drawn with immediate-mode OpenGL into
// the current context. Model space: the grid square from 0 to 99 in x and y
// at z = 0; by default a grid of side n maps by grid points (cell size
// 99/(n - 1)); layers that draw by cells set 99/n. A layer sets the GL state
// it needs and switches off at its end what it switched on.
class Visualization
{
public:
  explicit Visualization(int n);
  Visualization(int x, int y);
  virtual ~Visualization() {}

  // blend: additive blending wanted; simulation: what the layer may read
  // (null for layers drawn from their grids); colorMap: null for layers that
  // do not colour; quality: ignored by the field layers.
  virtual void visualize(bool blend, const DisplayCopy* simulation, const ColorMap* colorMap, int quality) const = 0;
  // The map's colour of a normalised value, with the map's alpha, as the
  // current GL colour.
  virtual void applyColorMap(const ColorMap* colorMap, float value) const;
  // A pass's start: with blend additive blending and no depth test, else
  // no blending and the depth test on.
  static void beginBlend(bool blend);

  Pos2D _dims;
  int _side;
  float _cellWidth;
  float _cellHeight;
};

#endif
