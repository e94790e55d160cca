/*
 * Cuts a cell's value to a whole number k and passes k above 1 to disc, which turns it into height
 * and colour. The last row and column get no disc, as n grid points bound n - 1 squares.
 */
#include "vis/common/pethotvisualization.h"

#include "vis/common/scalargrid.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

PetHotVisualization::PetHotVisualization(int n, const ScalarNormalizer* normalizer, const ScalarGrid* grid)
  : Visualization(n),
    _normalizer(normalizer),
    _scalarGrid(grid)
{
}

void PetHotVisualization::disc(float x, float y, int k) const
{
  const float s = _cellWidth;
  const float cx = static_cast<float>(static_cast<int>(x)) * s + s / 2;
  const float cy = static_cast<float>(static_cast<int>(y)) * s + s / 2;
  const float z = static_cast<float>(k - 1) / 40;
  // Slightly over half a cell, so discs on neighbouring squares overlap.
  const float radius = static_cast<float>(s / 1.9);
  const float start = static_cast<float>(std::rand() % 30) * 0.017453277f;
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glBegin(GL_TRIANGLE_FAN);
  glColor4f(1, static_cast<float>(k) / 40, 0, 1);
  glVertex3f(cx, cy, z);
  // Below k = 4 the green is negative and GL clamps it to 0, leaving a pure red rim.
  glColor4f(1, static_cast<float>(k - 4) / 40, 0, 1);
  for (int i = 0; i < 45; ++i)
  {
    const float angle = start + static_cast<float>(i) * 0.13962622f;
    float r = radius;
    if (i > 0)
    {
      // An m of 1, 2 or 3 moves the rim point out to 7/6, 4/3 or 3/2 of the radius.
      const int m = std::rand() % 3 + 1;
      r = static_cast<float>(radius + radius * (m / 3.0) * 0.5);
    }
    glVertex3f(cx + std::cos(angle) * r, cy + std::sin(angle) * r, z);
  }
  // 45 steps of 8 degrees make a full turn, so this repeats the first rim point and closes the
  // fan.
  glVertex3f(cx + std::cos(start) * radius, cy + std::sin(start) * radius, z);
  glEnd();
}

void PetHotVisualization::visualize(bool blend, const DisplayCopy*, const ColorMap*, int) const
{
  if (blend)
  {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  }
  const int n = _side;
  for (int r = 0; r + 1 < n; ++r)
    for (int c = 0; c + 1 < n; ++c)
    {
      const ScalarGrid::Cell& item = _scalarGrid->_cells[r * n + c];
      const int k = static_cast<int>(item.value);
      if (k > 1)
        disc(item.x, item.y, k);
    }
  glDisable(GL_BLEND);
}
