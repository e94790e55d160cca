#ifndef YB_VIS_GLYPHBATCH_H
#define YB_VIS_GLYPHBATCH_H

#include <vector>

// Filled outlines gathered into one indexed triangle list and drawn with one
// call. Mesa's software OpenGL pays per primitive handed to it far more than
// per triangle, and a 100 x 100 view holds tens of thousands of glyph
// outlines. Each outline is cut into the triangles the rasteriser cuts a
// GL_POLYGON into, (i + 1, i + 2, 0) from its first vertex, and the
// triangles keep the order of the outlines: the pixels are those of drawing
// every outline as a polygon of its own, as long as no GL state changes in
// between (the owner draws the batch before changing any) and every colour
// is opaque.
//
// The storage is sized once, at construction: a full batch is drawn before
// the next outline starts, so gathering never allocates. Building a batch
// makes no GL call.
class GlyphBatch
{
public:
  // The most vertices one outline may have.
  static constexpr int MAX_OUTLINE = 32;

  explicit GlyphBatch(int capacity = 16384);

  // The colour of the vertices that follow; the owner sets the same colour
  // as the current GL colour, which draw() leaves as it found it.
  void setColor(const float* rgba);
  void setColor(float r, float g, float b, float a);

  // One outline: begin, at most MAX_OUTLINE vertices, end.
  void begin();
  void vertex(float x, float y, float z);
  void end();

  // Immediate: every outline goes to GL as a polygon of its own, at once.
  // Blending a translucent colour, or adding colours, into the 8-bit colour
  // buffer rounds by where the software rasteriser's batches of varying
  // colour begin and end: a pass that blends so draws outlines as they come.
  void setImmediate(bool immediate);

  // Draws what is gathered, if anything, and empties the batch.
  void draw();
  bool empty() const { return _indexCount == 0; }

private:
  struct Vertex
  {
    float x;
    float y;
    float z;
    float rgba[4];
  };

  std::vector<Vertex> _vertices;
  std::vector<unsigned short> _indices;
  int _vertexCount;
  int _indexCount;
  // The first vertex of the outline being gathered.
  int _first;
  float _color[4];
  bool _immediate;
};

#endif
