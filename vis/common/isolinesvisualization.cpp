/*
 * Traces each iso value through the grid, square by square. A square is split into two triangles,
 * and a triangle whose corners lie on both sides of the value gets one straight segment. Joined
 * across neighbours, these segments form the lines.
 */
#include "vis/common/isolinesvisualization.h"

#include "vis/common/scalargrid.h"
#include "vis/common/scalarnormalizer.h"

#include <GL/gl.h>

IsolinesVisualization::IsolinesVisualization(int n, const ScalarNormalizer* normalizer, const ScalarGrid* grid)
  : Visualization(n),
    _normalizer(normalizer),
    _scalarGrid(grid),
    _isoValues(1, 0.5f),
    _lineWidth(1.0f)
{
}

IsolinesVisualization::Vec2 IsolinesVisualization::interpolate(const Vec2& p1, const Vec2& p2, float a1, float a2,
                                                               float iso) const
{
  // Linear along the edge: a1 = 2, a2 = 6 and iso = 3 give the point a quarter of the way. Only
  // edges with ends on different sides come here, so a2 - a1 is not 0.
  return p1 + (p2 - p1) * ((iso - a1) / (a2 - a1));
}

void IsolinesVisualization::line(const Vec2& a, const Vec2& b) const
{
  const GLfloat from[] = {a.x * _cellWidth, a.y * _cellHeight};
  const GLfloat to[] = {b.x * _cellWidth, b.y * _cellHeight};
  glBegin(GL_LINES);
  glVertex2fv(from);
  glVertex2fv(to);
  glEnd();
}

void IsolinesVisualization::processTriangle(const Vec2& p0, const Vec2& p1, const Vec2& p2, float a0, float a1,
                                            float a2, float iso) const
{
  // One bit per corner at or above the value. Codes that add up to 7 cut the same two edges: 4 and
  // 3 both set p0 apart. Codes 0 and 7 have no crossing.
  const int code = 4 * (a0 >= iso) + 2 * (a1 >= iso) + (a2 >= iso);
  switch (code)
  {
    case 3:
    case 4: line(interpolate(p0, p1, a0, a1, iso), interpolate(p0, p2, a0, a2, iso)); break;
    case 2:
    case 5: line(interpolate(p0, p1, a0, a1, iso), interpolate(p1, p2, a1, a2, iso)); break;
    case 1:
    case 6: line(interpolate(p1, p2, a1, a2, iso), interpolate(p0, p2, a0, a2, iso)); break;
    default: break;
  }
}

void IsolinesVisualization::visualize(bool blend, const DisplayCopy*, const ColorMap* colorMap, int) const
{
  beginBlend(blend);
  glLineWidth(_lineWidth);
  const int n = _side;
  const std::vector<ScalarGrid::Cell>& cells = _scalarGrid->_cells;
  for (int r = 1; r < n; ++r)
    for (int c = 0; c + 1 < n; ++c)
    {
      const ScalarGrid::Cell& a = cells[(r - 1) * n + c];
      const ScalarGrid::Cell& b = cells[(r - 1) * n + c + 1];
      const ScalarGrid::Cell& cc = cells[r * n + c];
      const ScalarGrid::Cell& d = cells[r * n + c + 1];
      const Vec2 pa(a.x, a.y), pb(b.x, b.y), pc(cc.x, cc.y), pd(d.x, d.y);
      for (const float t : _isoValues)
      {
        // The stored values are normalized: colour uses them as they are, geometry needs them in
        // field units.
        const float iso = _normalizer->denormalize(t);
        applyColorMap(colorMap, t);
        processTriangle(pa, pb, pc, a.value, b.value, cc.value, iso);
        // Both triangles interpolate the shared edge from pb to pc in the same order, so their
        // segments meet exactly.
        processTriangle(pb, pc, pd, b.value, cc.value, d.value, iso);
      }
    }
  glLineWidth(1.0f);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}
