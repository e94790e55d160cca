/*
 * Shared set-up of the drawing layers: cell size, current colour and blend state.
 */
#include "vis/common/visualization.h"

#include "vis/common/colormap.h"

#include <GL/gl.h>

Visualization::Visualization(int n) : Visualization(n, n) {}

// x must exceed 1, as x - 1 is the divisor: x = 100 gives cells of size 1.
Visualization::Visualization(int x, int y)
  : _dims(x, y),
    _side(x),
    _cellWidth(99.0f / (x - 1)),
    _cellHeight(99.0f / (x - 1))
{
}

void Visualization::applyColorMap(const ColorMap* colorMap, float value) const
{
  float r, g, b;
  colorMap->map(value, r, g, b);
  glColor4f(r, g, b, colorMap->_alpha);
}

void Visualization::beginBlend(bool blend)
{
  if (blend)
  {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // Additive layers must contribute even where something nearer was drawn.
    glDisable(GL_DEPTH_TEST);
  }
  else
  {
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
  }
}
