/*
 * Builds the surface from two triangles per grid square. Each corner takes its height and normal
 * from the height field and its colour from the colour field, both read at the same row and
 * column, so the two grids must share one layout. The optional reference lines come first, then
 * the triangles in a single glBegin block, and lighting and blending are off again at the end.
 */
#include "vis/common/heightplotvisualization.h"

#include "vis/common/mathvector.h"
#include "vis/common/scalargrid.h"
#include "vis/common/scalarnormalizer.h"
#include "vis/common/vectorgradientdataset.h"

#include <GL/gl.h>

#include <cmath>

HeightPlotVisualization::HeightPlotVisualization(int n, const ScalarNormalizer* heightNormalizer,
                                                 const ScalarNormalizer* colorNormalizer, const ScalarGrid* heightGrid,
                                                 const ScalarGrid* colorGrid, VectorGradientDataset* gradient)
  : Visualization(n),
    _heightNormalizer(heightNormalizer),
    _colorNormalizer(colorNormalizer),
    _heightGrid(heightGrid),
    _colorGrid(colorGrid),
    _heightScale(8.0f),
    _showGrid(true),
    _gridZ(-4.0f),
    _gridAlpha(0.1f),
    _gradient(gradient)
{
}

HeightPlotVisualization::~HeightPlotVisualization()
{
  delete _gradient;
}

void HeightPlotVisualization::setGradientDataset(VectorGradientDataset* gradient)
{
  // The object owns its dataset, so passing the present one again must leave it alive.
  if (gradient == _gradient)
    return;
  delete _gradient;
  _gradient = gradient;
}

void HeightPlotVisualization::drawGrid() const
{
  // A grid of side 1 has no spacing: nothing to draw.
  if (_side < 2)
    return;
  // At most 75 lines run each way. The fixed spacing is 99 / 74, so the last line still falls on
  // 99; a side of 50 gives 99 / 49, about 2.02.
  const int m = _side <= 75 ? _side : 75;
  const float d = _side <= 75 ? 99.0f / (_side - 1) : 1.3378378f;
  glColor4f(1, 1, 1, _gridAlpha);
  glBegin(GL_LINES);
  for (int i = 0; i < m; ++i)
  {
    glVertex3f(i * d, 0, _gridZ);
    glVertex3f(i * d, 99, _gridZ);
  }
  for (int i = 0; i < m; ++i)
  {
    glVertex3f(0, i * d, _gridZ);
    glVertex3f(99, i * d, _gridZ);
  }
  glEnd();
}

void HeightPlotVisualization::visualize(bool blend, const DisplayCopy* simulation, const ColorMap* colorMap, int) const
{
  if (blend)
  {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  }
  else
    glDisable(GL_BLEND);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glPolygonMode(GL_FRONT, GL_FILL);
  if (_showGrid)
    drawGrid();
  glBegin(GL_TRIANGLES);
  const int n = _side;
  struct Corner
  {
    GLfloat position[3];
    GLfloat normal[3];
    float color;
  };
  const auto corner = [&](int row, int col)
  {
    const ScalarGrid::Cell& h = _heightGrid->_cells[row * n + col];
    Corner k;
    k.position[0] = h.x * _cellWidth;
    k.position[1] = h.y * _cellHeight;
    k.position[2] = _heightNormalizer->normalize(h.value) * _heightScale;
    Vector2f point;
    point.x = h.x;
    point.y = h.y;
    Vector2f g;
    _gradient->getVectorBL(simulation, point, g);
    // The normal is (g.x, g.y, 1) scaled to unit length. The added 1 keeps the root from being 0,
    // so a flat spot gets (0, 0, 1).
    const float length = std::sqrt(0 + g.x * g.x + g.y * g.y + 1);
    k.normal[0] = g.x / length;
    k.normal[1] = g.y / length;
    k.normal[2] = 1 / length;
    k.color = _colorNormalizer->normalize(_colorGrid->_cells[row * n + col].value);
    return k;
  };
  const auto emit = [&](const Corner& k)
  {
    // glVertex takes the normal and colour current at that moment, so both are set before it.
    // Inside glBegin only such per-vertex calls are legal.
    glNormal3fv(k.normal);
    applyColorMap(colorMap, k.color);
    glVertex3fv(k.position);
  };
  for (int r = 1; r < n; ++r)
    for (int c = 0; c + 1 < n; ++c)
    {
      // The square is split along the edge from b to cc. The order b, d, cc winds the second
      // triangle the same way as the first.
      const Corner a = corner(r - 1, c);
      const Corner b = corner(r - 1, c + 1);
      const Corner cc = corner(r, c);
      const Corner d = corner(r, c + 1);
      emit(a);
      emit(b);
      emit(cc);
      emit(b);
      emit(d);
      emit(cc);
    }
  glEnd();
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glDisable(GL_LIGHT0);
  glDisable(GL_BLEND);
}
