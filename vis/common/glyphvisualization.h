#ifndef YB_VIS_COMMON_GLYPHVISUALIZATION_H
#define YB_VIS_COMMON_GLYPHVISUALIZATION_H

#include "vis/common/mathvector.h"
#include "vis/common/visualization.h"

#include <QImage>
#include <QString>

class GLUquadric;
class ScalarGrid;
class ScalarNormalizer;
class VectorGrid;

// A symbol drawn at a model-space position for a vector. The rotated glyphs
// stand in the grid plane along the vector and draw nothing for a vector of
// length 0.
class Glyph
{
public:
  typedef math::vector<2, float> Vec2;

  virtual ~Glyph() {}
  virtual void draw(const Vec2& position, const Vec2& vector) const = 0;
  // Local z along the vector, local y a quarter turn anticlockwise from it,
  // local x along -z, origin at the position.
  virtual void setTransAndRotateMatrix(const Vec2& position, const Vec2& vector) const;
};

// A line from the position to position + vector, in the current colour.
class GlyphHedgehog : public Glyph
{
public:
  void draw(const Vec2& position, const Vec2& vector) const override;
};

// A lit five-sided cone, base at the position, apex at position + vector.
class GlyphCone : public Glyph
{
public:
  GlyphCone();
  ~GlyphCone() override;
  GlyphCone(const GlyphCone&) = delete;
  GlyphCone& operator=(const GlyphCone&) = delete;
  void draw(const Vec2& position, const Vec2& vector) const override;

  GLUquadric* _coneQuadric;
  GLUquadric* _baseQuadric;
};

// A lit shaft over the first 0.6 of the vector and a cone over the rest.
class GlyphArrow : public Glyph
{
public:
  GlyphArrow();
  ~GlyphArrow() override;
  GlyphArrow(const GlyphArrow&) = delete;
  GlyphArrow& operator=(const GlyphArrow&) = delete;
  void draw(const Vec2& position, const Vec2& vector) const override;

  GLUquadric* _shaftQuadric;
  GLUquadric* _shaftBaseQuadric;
  GLUquadric* _headQuadric;
  GLUquadric* _headBaseQuadric;
};

// An image on a square standing on its corner along the vector; texels of
// alpha 0.1 or less are not drawn. Made, drawn and deleted with a GL context
// current; it binds its own texture to draw.
class GlyphTexture : public Glyph
{
public:
  explicit GlyphTexture(const QString& fileName);
  ~GlyphTexture() override;
  GlyphTexture(const GlyphTexture&) = delete;
  GlyphTexture& operator=(const GlyphTexture&) = delete;
  void draw(const Vec2& position, const Vec2& vector) const override;
  virtual unsigned int getTexName() const { return _texName; }

  QImage _image;
  unsigned int _texName;
};

// One glyph per item of a vector grid, at the centre of its cell, coloured
// by the scalar grid (a texture glyph draws in white).
class GlyphVisualization : public Visualization
{
public:
  GlyphVisualization(int n, const ScalarNormalizer* normalizer, const ScalarGrid* scalarGrid,
                     const VectorGrid* vectorGrid);
  ~GlyphVisualization() override;
  GlyphVisualization(const GlyphVisualization&) = delete;
  GlyphVisualization& operator=(const GlyphVisualization&) = delete;

  void visualize(bool blend, const DisplayCopy* simulation, const ColorMap* colorMap, int quality) const override;
  // Deletes the present glyph; owns and draws the given one.
  void setGlyph(Glyph* glyph);

  const ScalarNormalizer* _normalizer;
  const ScalarGrid* _scalarGrid;
  const VectorGrid* _vectorGrid;
  int _scaling;
  Glyph* _glyph;
  bool _clamping;
};

#endif
