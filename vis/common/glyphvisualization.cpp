/*
 * Draws a symbol for each item of the vector grid. The visualization sets the colour from the
 * scalar cell of the same index, scales and perhaps shortens the vector, and hands position and
 * vector to the current glyph. The solid and textured glyphs build their shape along local z and
 * let setTransAndRotateMatrix turn it into the grid plane. Each glyph switches on the GL state it
 * needs and switches it off again, so the next one starts from the same state.
 */
#include "vis/common/glyphvisualization.h"

#include "vis/common/scalargrid.h"
#include "vis/common/scalarnormalizer.h"
#include "vis/common/vectorgrid.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace
{
float lengthOf(const Glyph::Vec2& v)
{
  return std::sqrt(0 + v.x * v.x + v.y * v.y);
}

void enableShading()
{
  // Colour material lets the current glColor drive the lit surface; without it every glyph would
  // take the fixed material colour.
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
}

void disableShading()
{
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glDisable(GL_LIGHT0);
}
}  // namespace

// Multiplies onto the current matrix, so callers push before and pop after. The array is column by
// column: v = (3, 4) sends local z to (0.6, 0.8, 0) and local y to (-0.8, 0.6, 0). The length must
// not be 0, which callers check first.
void Glyph::setTransAndRotateMatrix(const Vec2& p, const Vec2& v) const
{
  const float length = lengthOf(v);
  const float ux = v.x / length;
  const float uy = v.y / length;
  const GLfloat m[16] = {0, 0, -1, 0, -uy, ux, 0, 0, ux, uy, 0, 0, p.x, p.y, 0, 1};
  glMultMatrixf(m);
}

void GlyphHedgehog::draw(const Vec2& p, const Vec2& v) const
{
  const Vec2 end = p + v;
  const GLfloat from[] = {p.x, p.y};
  const GLfloat to[] = {end.x, end.y};
  glBegin(GL_LINES);
  glVertex2fv(from);
  glVertex2fv(to);
  glEnd();
}

GlyphCone::GlyphCone() : _coneQuadric(gluNewQuadric()), _baseQuadric(gluNewQuadric()) {}

GlyphCone::~GlyphCone()
{
  gluDeleteQuadric(_coneQuadric);
  gluDeleteQuadric(_baseQuadric);
}

void GlyphCone::draw(const Vec2& p, const Vec2& v) const
{
  const float length = lengthOf(v);
  if (length == 0)
    return;
  enableShading();
  glPushMatrix();
  setTransAndRotateMatrix(p, v);
  // The top radius of 0 turns the cylinder into a cone; the disk closes its open base.
  gluCylinder(_coneQuadric, 0.3 * length, 0, length, 5, 1);
  gluDisk(_baseQuadric, 0, 0.3 * length, 5, 1);
  glPopMatrix();
  disableShading();
}

GlyphArrow::GlyphArrow()
  : _shaftQuadric(gluNewQuadric()),
    _shaftBaseQuadric(gluNewQuadric()),
    _headQuadric(gluNewQuadric()),
    _headBaseQuadric(gluNewQuadric())
{
}

GlyphArrow::~GlyphArrow()
{
  gluDeleteQuadric(_shaftQuadric);
  gluDeleteQuadric(_shaftBaseQuadric);
  gluDeleteQuadric(_headQuadric);
  gluDeleteQuadric(_headBaseQuadric);
}

void GlyphArrow::draw(const Vec2& p, const Vec2& v) const
{
  const float length = lengthOf(v);
  if (length == 0)
    return;
  enableShading();
  const float head = 0.4f * length;
  glPushMatrix();
  setTransAndRotateMatrix(p, v);
  const float radius = 0.2f * length;
  const float shaft = length - head;
  gluCylinder(_shaftQuadric, radius, radius, shaft, 5, 1);
  gluDisk(_shaftBaseQuadric, 0, radius, 5, 1);
  glPopMatrix();
  // The head starts where the shaft ends and points the same way. For a length of 10 the shaft is
  // 6 long with radius 2, and the head is 4 long with radius 4.
  const Vec2 offset = v * (shaft / length);
  glPushMatrix();
  setTransAndRotateMatrix(p + offset, offset);
  gluCylinder(_headQuadric, head, 0, head, 5, 1);
  gluDisk(_headBaseQuadric, 0, head, 5, 1);
  glPopMatrix();
  disableShading();
}

GlyphTexture::GlyphTexture(const QString& fileName)
  : _image(QImage(fileName).convertToFormat(QImage::Format_RGBA8888).mirrored()),
    _texName(0)
{
  glGenTextures(1, &_texName);
  glBindTexture(GL_TEXTURE_2D, _texName);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexImage2D(GL_TEXTURE_2D, 0, 4, _image.width(), _image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, _image.constBits());
}

GlyphTexture::~GlyphTexture()
{
  glDeleteTextures(1, &_texName);
}

void GlyphTexture::draw(const Vec2& p, const Vec2& v) const
{
  const float length = lengthOf(v);
  if (length == 0)
    return;
  glDisable(GL_COLOR_MATERIAL);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, _texName);
  glAlphaFunc(GL_GREATER, 0.1f);
  glEnable(GL_ALPHA_TEST);
  glPushMatrix();
  setTransAndRotateMatrix(p, v);
  // Half the squared length minus a quarter of it leaves w = length / 2, so the four corners form
  // a square. For length 2 they lie at (0, 0), (-1, 1), (0, 2) and (1, 1) in local y and z.
  const float diagonal = length * static_cast<float>(0.7071067811865476);
  const float w = std::sqrt(diagonal * diagonal - 0.25f * length * length);
  glBegin(GL_QUADS);
  glColor4f(1, 1, 1, 1);
  glTexCoord2d(0, 0);
  glVertex3f(0, 0, 0);
  glTexCoord2d(1, 0);
  glVertex3f(0, -w, length / 2);
  glTexCoord2d(1, 1);
  glVertex3f(0, 0, length);
  glTexCoord2d(0, 1);
  glVertex3f(0, w, length / 2);
  glEnd();
  glPopMatrix();
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_TEXTURE_2D);
}

GlyphVisualization::GlyphVisualization(int n, const ScalarNormalizer* normalizer, const ScalarGrid* scalarGrid,
                                       const VectorGrid* vectorGrid)
  : Visualization(n),
    _normalizer(normalizer),
    _scalarGrid(scalarGrid),
    _vectorGrid(vectorGrid),
    _scaling(1),
    _glyph(new GlyphHedgehog()),
    _clamping(true)
{
  // Here n cells share the 99 units, with glyphs at their centres: n = 33 gives cells of 3 and
  // centres from 1.5 to 97.5.
  _cellWidth = _cellHeight = 99.0f / n;
}

GlyphVisualization::~GlyphVisualization()
{
  delete _glyph;
}

void GlyphVisualization::setGlyph(Glyph* glyph)
{
  // Setting the same glyph again must not delete it, as it would stay in use.
  if (glyph == _glyph)
    return;
  delete _glyph;
  _glyph = glyph;
}

void GlyphVisualization::visualize(bool blend, const DisplayCopy*, const ColorMap* colorMap, int) const
{
  beginBlend(blend);
  const bool texture = dynamic_cast<const GlyphTexture*>(_glyph) != nullptr;
  const float s = _cellWidth;
  const std::vector<VectorGrid::Item>& items = _vectorGrid->_items;
  for (std::size_t k = 0; k < items.size(); ++k)
  {
    const VectorGrid::Item& item = items[k];
    // The index k serves both grids, so the scalar grid needs a cell for each item, in the same
    // order.
    if (!texture)
      applyColorMap(colorMap, _normalizer->normalize(_scalarGrid->_cells[k].value));
    const Glyph::Vec2 position(item.x * s + s / 2, item.y * s + s / 2);
    Glyph::Vec2 vector = Glyph::Vec2(item.vx, item.vy) * (_scaling * 0.5f);
    const float length = lengthOf(vector);
    // Clamping keeps the direction and cuts the length to one cell: with s = 3 a vector of length
    // 6 is halved.
    if (_clamping && length > s)
      vector = vector * (s / length);
    _glyph->draw(position, vector);
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}
