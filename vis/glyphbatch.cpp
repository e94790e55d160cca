/*
 * Gathers outlines into a vertex array and a triangle index array, which draw() hands to OpenGL in
 * one call before emptying both. begin() marks where an outline starts, vertex() appends with the
 * colour held at that moment, and end() writes the indices. In immediate mode the same calls go
 * straight to glBegin, glVertex3f and glEnd.
 */
#include "vis/glyphbatch.h"

#include <GL/gl.h>

#include <cstddef>
#include <limits>
#include <stdexcept>

GlyphBatch::GlyphBatch(int capacity)
  : _vertices(static_cast<std::size_t>(capacity)),
    _indices(3 * static_cast<std::size_t>(capacity)),
    _vertexCount(0),
    _indexCount(0),
    _first(0),
    _color{1, 1, 1, 1},
    _immediate(false)
{
  // Indices are 16-bit, so the last vertex number must fit in one: 65536 vertices pass, 65537
  // throw.
  if (capacity < MAX_OUTLINE || capacity - 1 > std::numeric_limits<unsigned short>::max())
    throw std::runtime_error("GlyphBatch: capacity out of range");
}

void GlyphBatch::setColor(const float* rgba)
{
  setColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void GlyphBatch::setColor(float r, float g, float b, float a)
{
  _color[0] = r;
  _color[1] = g;
  _color[2] = b;
  _color[3] = a;
}

void GlyphBatch::setImmediate(bool immediate)
{
  // Outlines gathered so far go out first, which keeps them ahead of those that follow.
  draw();
  _immediate = immediate;
}

void GlyphBatch::begin()
{
  if (_immediate)
  {
    glBegin(GL_POLYGON);
    return;
  }
  // vertex() does no bounds check, so room for a whole outline is made here: at capacity 16384, a
  // batch of 16353 vertices is drawn first.
  if (_vertexCount + MAX_OUTLINE > static_cast<int>(_vertices.size()))
    draw();
  _first = _vertexCount;
}

void GlyphBatch::vertex(float x, float y, float z)
{
  if (_immediate)
  {
    glVertex3f(x, y, z);
    return;
  }
  Vertex& v = _vertices[static_cast<std::size_t>(_vertexCount++)];
  v.x = x;
  v.y = y;
  v.z = z;
  for (int k = 0; k < 4; ++k)
    v.rgba[k] = _color[k];
}

void GlyphBatch::end()
{
  if (_immediate)
  {
    glEnd();
    return;
  }
  // Outline vertices first .. last: triangles (i + 1, i + 2, first), the
  // provoking vertex last, as a polygon is cut.
  for (int i = _first; i + 2 < _vertexCount; ++i)
  {
    // With _first 10 and five vertices: (11, 12, 10), (12, 13, 10), (13, 14, 10). Fewer than three
    // vertices add no triangle.
    _indices[static_cast<std::size_t>(_indexCount++)] = static_cast<unsigned short>(i + 1);
    _indices[static_cast<std::size_t>(_indexCount++)] = static_cast<unsigned short>(i + 2);
    _indices[static_cast<std::size_t>(_indexCount++)] = static_cast<unsigned short>(_first);
  }
}

void GlyphBatch::draw()
{
  if (_indexCount > 0)
  {
    const GLsizei stride = sizeof(Vertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, &_vertices[0].x);
    glColorPointer(4, GL_FLOAT, stride, _vertices[0].rgba);
    glDrawRangeElements(GL_TRIANGLES, 0, static_cast<GLuint>(_vertexCount - 1), _indexCount, GL_UNSIGNED_SHORT,
                        _indices.data());
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // The current colour is undefined after drawing from a colour array.
    glColor4fv(_color);
  }
  _vertexCount = 0;
  _indexCount = 0;
  _first = 0;
}
