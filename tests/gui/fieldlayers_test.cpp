// The field layers in the grid view: a 10 x 10 grid filled by hand,
// normalisers [0, 1], the 512 x 512 view with the reset camera, Rainbow with
// 512 bins. Pixels are checked in grabs; vertex order and counts through
// the GL feedback buffer.
#include "tests/gui/viewtest.h"

#include "vis/common/glyphvisualization.h"
#include "vis/common/heightplotvisualization.h"
#include "vis/common/isolinesvisualization.h"
#include "vis/common/pethotvisualization.h"
#include "vis/common/rainbow.h"
#include "vis/common/scalargrid.h"
#include "vis/common/scalarnormalizer.h"
#include "vis/common/smokevisualization.h"
#include "vis/common/vectorgradientdataset.h"
#include "vis/common/vectorgrid.h"

#include <QDir>
#include <QFile>

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// One vertex as the feedback buffer gives it: window position (here model
// units, the recorder's projection maps them 1:1) and colour.
struct Vertex
{
  float x, y, z;
  float r, g, b, a;
};

// What one draw produced: lines and polygons, each a list of vertices.
struct Recording
{
  std::vector<std::vector<Vertex>> lines;
  std::vector<std::vector<Vertex>> polygons;
};

class FieldLayersTest : public ViewTest
{
protected:
  static constexpr int N = 10;

  FieldLayersTest() : _grid(N), _normalizer(0, 1) {}

  // Item (row, col) of the hand-filled grid.
  void set(int row, int col, float value) { _grid._cells[row * N + col].value = value; }
  void fill(const std::function<float(int, int)>& valueAt)
  {
    for (int r = 0; r < N; ++r)
      for (int c = 0; c < N; ++c)
        set(r, c, valueAt(r, c));
  }

  // A frame of the view drawing only the given layer calls.
  QImage frameOf(std::function<void()> draw)
  {
    _scene->_draw = std::move(draw);
    GLWindow& w = window();
    w._printTime = w._printOutcome = w._printLengthScale = false;
    return frame();
  }

  // Records what draw emits, with model units mapped 1:1 to window units.
  Recording record(std::function<void()> draw)
  {
    Recording result;
    frameOf(
        [&]()
        {
      std::vector<GLfloat> buffer(1 << 20);
      glMatrixMode(GL_PROJECTION);
      glPushMatrix();
      glLoadIdentity();
      GLint viewport[4];
      glGetIntegerv(GL_VIEWPORT, viewport);
      glOrtho(0, viewport[2], 0, viewport[3], -100, 100);
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      glLoadIdentity();
      glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
      glRenderMode(GL_FEEDBACK);
      draw();
      const int size = glRenderMode(GL_RENDER);
      glPopMatrix();
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
      const auto vertexAt = [&](int i) {
        return Vertex{buffer[i],     buffer[i + 1], buffer[i + 2], buffer[i + 3],
                      buffer[i + 4], buffer[i + 5], buffer[i + 6]};
      };
      for (int i = 0; i < size;)
      {
        const int token = static_cast<int>(buffer[i++]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
        {
          result.lines.push_back({vertexAt(i), vertexAt(i + 7)});
          i += 14;
        }
        else if (token == GL_POLYGON_TOKEN)
        {
          const int count = static_cast<int>(buffer[i++]);
          std::vector<Vertex> polygon;
          for (int k = 0; k < count; ++k, i += 7)
            polygon.push_back(vertexAt(i));
          result.polygons.push_back(polygon);
        }
        else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                 token == GL_COPY_PIXEL_TOKEN)
          i += 7;
        else if (token == GL_PASS_THROUGH_TOKEN)
          i += 1;
        else
          break;
      }
    });
    return result;
  }

  static bool isOn(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

  ScalarGrid _grid;
  ScalarNormalizer _normalizer;
  ColorMapRainbow _rainbow;
};

::testing::AssertionResult at(const Vertex& v, float x, float y, float tol = 1e-3f)
{
  if (std::fabs(v.x - x) <= tol && std::fabs(v.y - y) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "vertex at (" << v.x << ", " << v.y << "), expected (" << x << ", " << y
                                       << ")";
}
}  // namespace

TEST_F(FieldLayersTest, SmokeColoursPerVertex)
{
  fill([](int, int c) { return c < 5 ? 0.0f : 1.0f; });
  const SmokeVisualization smoke(N, &_normalizer, &_grid);
  QImage grab = frameOf([&]() { smoke.visualize(false, nullptr, &_rainbow, 0); });
  saveScreenshot(grab, "smoke-halves");
  EXPECT_TRUE(pixelNear(grab, 100, 256, 0, 0, 204));
  EXPECT_TRUE(pixelNear(grab, 420, 256, 206, 0, 0));
  EXPECT_TRUE(pixelNear(grab, 10, 256, 0, 0, 0, 0)) << "outside the grid";
  grab = frameOf([&]() { smoke.visualize(true, nullptr, &_rainbow, 0); });
  EXPECT_TRUE(pixelNear(grab, 100, 256, 0, 0, 41));
  bool blendAfter = true;
  frameOf(
      [&]()
      {
    smoke.visualize(true, nullptr, &_rainbow, 0);
    blendAfter = isOn(GL_BLEND);
  });
  EXPECT_FALSE(blendAfter);
}

TEST_F(FieldLayersTest, SmokeStripOfTwoByTwo)
{
  ScalarGrid two(2);
  const SmokeVisualization smoke(2, &_normalizer, &two);
  const Recording r = record([&]() { smoke.visualize(false, nullptr, &_rainbow, 0); });
  // One strip of four vertices: items (0, 0), (1, 0), (0, 1), (1, 1) make
  // the triangles (0, 0) (0, 99) (99, 0) and (99, 0) (0, 99) (99, 99).
  ASSERT_EQ(r.polygons.size(), 2u);
  ASSERT_EQ(r.polygons[0].size(), 3u);
  EXPECT_TRUE(at(r.polygons[0][0], 0, 0));
  EXPECT_TRUE(at(r.polygons[0][1], 0, 99));
  EXPECT_TRUE(at(r.polygons[0][2], 99, 0));
  for (const Vertex& v : r.polygons[1])
    EXPECT_TRUE(std::fabs(v.x - 99) < 1e-3f || std::fabs(v.y - 99) < 1e-3f);
}

// A constant positive field: every vertex takes the colour of 0, no NaN.
TEST_F(FieldLayersTest, ConstantFieldIsTheColourOfZero)
{
  fill([](int, int) { return 5.0f; });
  ScalarNormalizer constant(5, 5);
  const SmokeVisualization smoke(N, &constant, &_grid);
  const Recording r = record([&]() { smoke.visualize(false, nullptr, &_rainbow, 0); });
  ASSERT_EQ(r.polygons.size(), static_cast<std::size_t>(2 * (N - 1) * (N - 1)));
  for (const auto& polygon : r.polygons)
    for (const Vertex& v : polygon)
    {
      ASSERT_FALSE(std::isnan(v.r) || std::isnan(v.g) || std::isnan(v.b));
      ASSERT_NEAR(v.b, 0.8, 1e-3);
      ASSERT_NEAR(v.r + v.g, 0, 1e-3);
    }
}

TEST_F(FieldLayersTest, HotSpots)
{
  const PetHotVisualization hot(N, &_normalizer, &_grid);
  set(4, 4, 2.0f);
  const Recording r = record([&]() { hot.visualize(false, nullptr, &_rainbow, 0); });
  ASSERT_EQ(r.polygons.size(), 45u) << "a fan of 45 triangles";
  const Vertex& centre = r.polygons[0][0];
  EXPECT_TRUE(at(centre, 49.5f, 49.5f));
  EXPECT_NEAR(centre.z, 0.5 + 0.5 * (-0.025 / 100), 1e-4);  // z = 0.025 in the ortho depth
  EXPECT_NEAR(centre.g, 0.05, 1e-3);
  EXPECT_NEAR(r.polygons[0][1].g, 0, 1e-6);
  QImage grab = frameOf([&]() { hot.visualize(false, nullptr, &_rainbow, 0); });
  saveScreenshot(grab, "hot-spot");
  EXPECT_TRUE(pixelNear(grab, 254, 258, 255, 13, 0, 6));
  set(4, 4, 1.99f);
  EXPECT_TRUE(record([&]() { hot.visualize(false, nullptr, &_rainbow, 0); }).polygons.empty());
  set(4, 4, 45.0f);
  grab = frameOf([&]() { hot.visualize(false, nullptr, &_rainbow, 0); });
  EXPECT_TRUE(pixelNear(grab, 254, 258, 255, 255, 0, 6));
  set(4, 4, 0);
  for (int k = 0; k < N; ++k)
  {
    set(N - 1, k, 10);
    set(k, N - 1, 10);
  }
  bool blendAfter = true;
  const Recording edges = record(
      [&]()
      {
    hot.visualize(true, nullptr, &_rainbow, 0);
    blendAfter = isOn(GL_BLEND);
  });
  EXPECT_TRUE(edges.polygons.empty()) << "last row and column";
  EXPECT_FALSE(blendAfter);
}

TEST_F(FieldLayersTest, IsolinesByMarchingTriangles)
{
  IsolinesVisualization iso(2, &_normalizer, &_grid);
  ScalarGrid two(2);
  iso._scalarGrid = &two;
  two._cells[0].value = 0;  // A (0, 0)
  two._cells[1].value = 1;  // B (0, 1)
  two._cells[2].value = 0;  // C (1, 0)
  two._cells[3].value = 0;  // D (1, 1)
  Recording r = record([&]() { iso.visualize(false, nullptr, &_rainbow, 0); });
  ASSERT_EQ(r.lines.size(), 2u);
  // A at (0, 0), B at (99, 0), C at (0, 99), D at (99, 99).
  EXPECT_TRUE(at(r.lines[0][0], 49.5f, 0));
  EXPECT_TRUE(at(r.lines[0][1], 49.5f, 49.5f));
  EXPECT_TRUE(at(r.lines[1][0], 49.5f, 49.5f));
  EXPECT_TRUE(at(r.lines[1][1], 99, 49.5f));

  // A corner at the level counts as above it; all four at it: nothing.
  for (auto& cell : two._cells)
    cell.value = 0.5f;
  EXPECT_TRUE(record([&]() { iso.visualize(false, nullptr, &_rainbow, 0); }).lines.empty());

  // The level is normalised: over [2, 4], 0.5 is the contour of 3.
  ScalarNormalizer range(2, 4);
  iso._normalizer = &range;
  two._cells[0].value = 2;
  two._cells[1].value = 4;
  two._cells[2].value = 2;
  two._cells[3].value = 2;
  r = record([&]() { iso.visualize(false, nullptr, &_rainbow, 0); });
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_TRUE(at(r.lines[0][0], 49.5f, 0));
  bool depthAfter = false, blendAfter = true;
  frameOf(
      [&]()
      {
    iso.visualize(true, nullptr, &_rainbow, 0);
    depthAfter = isOn(GL_DEPTH_TEST);
    blendAfter = isOn(GL_BLEND);
  });
  EXPECT_TRUE(depthAfter);
  EXPECT_FALSE(blendAfter);
}

TEST_F(FieldLayersTest, HeightPlotAndReferenceGrid)
{
  fill([](int, int) { return 0.25f; });
  ScalarGrid colours(N);
  // The gradient samplers wrap by the display copy's side (100 here), so
  // the grid they read must be that size: flat like the height, the
  // normals point straight up.
  ScalarGrid flat(100);
  for (ScalarGrid::Cell& cell : flat._cells)
    cell.value = 0.25f;
  HeightPlotVisualization height(N, &_normalizer, &_normalizer, &_grid, &colours, new VectorGradientDataset(&flat));
  height._showGrid = false;
  _itfc->updateGrids();
  Recording r = record(
      [&]()
      {
    DisplayLock lock(*_scene);
    height.visualize(false, _scene.get(), &_rainbow, 0);
  });
  ASSERT_EQ(r.polygons.size(), static_cast<std::size_t>(2 * (N - 1) * (N - 1)));
  // z of 0.25 x 8 = 2 lands at depth 0.5 - 2 / 200 in the recorder's range.
  for (const auto& polygon : r.polygons)
    for (const Vertex& v : polygon)
      ASSERT_NEAR(v.z, 0.5 - 2.0 / 200, 1e-4);

  height._showGrid = true;
  bool lightingAfter = true, blendAfter = true;
  r = record(
      [&]()
      {
    height.drawGrid();
    lightingAfter = isOn(GL_LIGHTING);
  });
  ASSERT_EQ(r.lines.size(), 20u);  // n = 10: 10 lines each way at 11
  EXPECT_TRUE(at(r.lines[9][0], 99, 0));
  frameOf(
      [&]()
      {
    DisplayLock lock(*_scene);
    height.visualize(true, _scene.get(), &_rainbow, 0);
    lightingAfter = isOn(GL_LIGHTING);
    blendAfter = isOn(GL_BLEND);
  });
  EXPECT_FALSE(lightingAfter);
  EXPECT_FALSE(blendAfter);

  ScalarGrid big(100);
  HeightPlotVisualization large(100, &_normalizer, &_normalizer, &big, &big, new VectorGradientDataset(&big));
  r = record([&]() { large.drawGrid(); });
  ASSERT_EQ(r.lines.size(), 150u);
  EXPECT_TRUE(at(r.lines[74][0], 74 * 1.3378378f, 0));
  ScalarGrid fifty(50);
  HeightPlotVisualization medium(50, &_normalizer, &_normalizer, &fifty, &fifty, new VectorGradientDataset(&fifty));
  r = record([&]() { medium.drawGrid(); });
  ASSERT_EQ(r.lines.size(), 100u);
  EXPECT_TRUE(at(r.lines[1][0], 99.0f / 49, 0));
}

TEST_F(FieldLayersTest, GlyphLengthsAndState)
{
  ScalarGrid scalars(100);
  VectorGrid vectors(100);
  for (auto& item : vectors._items)
    item.vx = item.vy = 0;
  vectors._items[0].vx = 3;
  vectors._items[0].vy = 4;
  GlyphVisualization glyphs(100, &_normalizer, &scalars, &vectors);
  EXPECT_FLOAT_EQ(glyphs._cellWidth, 0.99f);
  glyphs._scaling = 10;
  const auto firstLine = [&]()
  {
    const Recording r = record([&]() { glyphs.visualize(false, nullptr, &_rainbow, 0); });
    return r.lines.empty() ? std::vector<Vertex>() : r.lines[0];
  };
  std::vector<Vertex> line = firstLine();
  ASSERT_EQ(line.size(), 2u);
  EXPECT_TRUE(at(line[0], 0.495f, 0.495f));
  EXPECT_TRUE(at(line[1], 0.495f + 0.594f, 0.495f + 0.792f));
  glyphs._clamping = false;
  line = firstLine();
  EXPECT_TRUE(at(line[1], 0.495f + 15, 0.495f + 20));
  glyphs._scaling = 0;
  line = firstLine();
  EXPECT_TRUE(at(line[1], 0.495f, 0.495f));

  // Zero vectors draw no cone; the glyph is replaced and deleted once.
  glyphs._scaling = 10;
  bool blendAfter = true, depthAfter = false;
  Recording cones = record(
      [&]()
      {
    glyphs.setGlyph(new GlyphCone());
    glyphs.visualize(true, nullptr, &_rainbow, 0);
    blendAfter = isOn(GL_BLEND);
    depthAfter = isOn(GL_DEPTH_TEST);
  });
  EXPECT_FALSE(cones.polygons.empty());
  EXPECT_FALSE(blendAfter);
  EXPECT_TRUE(depthAfter);
  vectors._items[0].vx = vectors._items[0].vy = 0;
  cones = record([&]() { glyphs.visualize(false, nullptr, &_rainbow, 0); });
  EXPECT_TRUE(cones.polygons.empty());
  // The glyph given again stays, not freed (under the address sanitizer a
  // second delete or a draw through a freed glyph ends the test).
  GlyphArrow* arrow = new GlyphArrow();
  record(
      [&]()
      {
    glyphs.setGlyph(arrow);
    glyphs.setGlyph(arrow);
    glyphs.visualize(false, nullptr, &_rainbow, 0);
  });
  EXPECT_EQ(glyphs._glyph, arrow);
  record([&]() { glyphs.setGlyph(new GlyphHedgehog()); });
}

// A colour map that counts its calls: the texture glyph draws in white and
// never asks the map, the coloured glyphs ask once per item.
class CountingColorMap : public ColorMapRainbow
{
public:
  void map(float value, float& r, float& g, float& b) const override
  {
    ++_calls;
    ColorMapRainbow::map(value, r, g, b);
  }
  mutable int _calls = 0;
};

TEST_F(FieldLayersTest, TextureGlyphNeverConsultsTheMap)
{
  QImage arrow(8, 8, QImage::Format_RGBA8888);
  arrow.fill(Qt::white);
  const QString file = QDir(QDir::tempPath()).filePath("yb-texture-glyph.png");
  ASSERT_TRUE(arrow.save(file));
  ScalarGrid scalars(N);
  VectorGrid vectors(N);
  for (auto& item : vectors._items)
  {
    item.vx = 1;
    item.vy = 0;
  }
  GlyphVisualization glyphs(N, &_normalizer, &scalars, &vectors);
  CountingColorMap counting;
  record([&]() { glyphs.visualize(false, nullptr, &counting, 0); });
  EXPECT_EQ(counting._calls, N * N);

  counting._calls = 0;
  Recording quads = record(
      [&]()
      {
    glyphs.setGlyph(new GlyphTexture(file));
    glyphs.visualize(false, nullptr, &counting, 0);
  });
  EXPECT_EQ(counting._calls, 0);
  ASSERT_FALSE(quads.polygons.empty());
  // Drawn in white, whatever the map would give.
  EXPECT_FLOAT_EQ(quads.polygons[0][0].r, 1.0f);
  EXPECT_FLOAT_EQ(quads.polygons[0][0].g, 1.0f);
  EXPECT_FLOAT_EQ(quads.polygons[0][0].b, 1.0f);
  // Released with the context current.
  record([&]() { glyphs.setGlyph(new GlyphHedgehog()); });
  QFile::remove(file);
}

// The granuloma border over the smoke, through the interface's own layers:
// the smoke sheet lies behind what was drawn before it at z = 0.
TEST_F(FieldLayersTest, BorderStaysInFrontOfTheSmoke)
{
  MainInterface& itfc = *_itfc;
  for (int r = 0; r < 100; ++r)
    for (int c = 0; c < 100; ++c)
    {
      const float dx = c - 49.5f, dy = r - 49.5f;
      itfc._scalarGranulomaGrid._cells[r * 100 + c].value = dx * dx + dy * dy <= 100 ? 1.0f : 0.0f;
      itfc._scalarSmokeGrid._cells[r * 100 + c].value = 0;
    }
  itfc._drawAgents = false;
  for (const bool blend : {false, true})
  {
    itfc._blend = blend;
    const QImage grab = frameOf([&]() { itfc.visualize(); });
    saveScreenshot(grab, blend ? "border-over-smoke-blended" : "border-over-smoke");
    EXPECT_TRUE(hasRed(grab, 296, 256, 300, 260)) << (blend ? "blend on" : "blend off");
    if (!blend)
    {
      EXPECT_TRUE(pixelNear(grab, 100, 256, 0, 0, 204));
    }
  }
}
