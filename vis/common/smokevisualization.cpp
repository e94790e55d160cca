/*
 * Walks the grid by pairs of neighbouring rows, vertex emitting each point between glBegin and
 * glEnd with its normalised, mapped colour. The blending and polygon offset set by visualize
 * surround all the strips and are switched off after them.
 */
#include "vis/common/smokevisualization.h"

#include "vis/common/scalargrid.h"
#include "vis/common/scalarnormalizer.h"

#include <GL/gl.h>

SmokeVisualization::SmokeVisualization(int n, const ScalarNormalizer* normalizer, const ScalarGrid* grid)
  : Visualization(n),
    _normalizer(normalizer),
    _scalarGrid(grid)
{
}

void SmokeVisualization::vertex(const ColorMap* colorMap, int row, int col) const
{
  const ScalarGrid::Cell& item = _scalarGrid->_cells[row * _side + col];
  // The colour has to come before glVertex2f, which takes the current one.
  applyColorMap(colorMap, _normalizer->normalize(item.value));
  glVertex2f(item.x * _cellWidth, item.y * _cellHeight);
}

void SmokeVisualization::visualize(bool blend, const DisplayCopy*, const ColorMap* colorMap, int) const
{
  if (blend)
  {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  }
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1, 1);
  const int n = _side;
  for (int r = 0; r + 1 < n; ++r)
  {
    glBegin(GL_TRIANGLE_STRIP);
    // The order (r,0), (r+1,0), (r,1), (r+1,1) makes two triangles per square.
    vertex(colorMap, r, 0);
    for (int c = 0; c + 1 < n; ++c)
    {
      vertex(colorMap, r + 1, c);
      vertex(colorMap, r, c + 1);
    }
    vertex(colorMap, r + 1, n - 1);
    glEnd();
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
}
