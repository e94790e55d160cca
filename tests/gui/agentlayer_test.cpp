// The agent layer as the grid view shows it: a 10 x 10 grid with two slots
// filled by hand, seen from the reset camera in a shown 512 x 512 view,
// checked at named pixels; square and round glyphs, caseation, sources,
// the selection cross, the display options and the particle clusters.
#include "tests/gui/agentlayertest.h"

#include "tests/app/run/allocationcount.h"
#include "vis/glyphbatch.h"

#include <QTest>

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
struct PixelCase
{
  const char* what;
  int x, y;
  int r, g, b;
};

void expectPixels(const QImage& image, const std::vector<PixelCase>& cases)
{
  for (const PixelCase& c : cases)
    EXPECT_TRUE(pixelNear(image, c.x, c.y, c.r, c.g, c.b)) << c.what;
}

// The horizontal extent, in pixels, of the pixels near (r, g, b) in rect.
int extentOf(const QImage& image, const QRect& rect, int r, int g, int b, int tolerance)
{
  int left = rect.right() + 1, right = rect.left() - 1;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (countNear(image, QRect(x, y, 1, 1), r, g, b, tolerance) == 1)
      {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return right >= left ? right - left + 1 : 0;
}
}  // namespace

TEST_F(AgentLayerTest, SquareAgentsFillTheirCompartmentsInTheirColours)
{
  build(10);
  addTgam(Pos2D(2, 3), 0);
  addMac(Pos2D(5, 5), 0, Mac::MAC_RESTING);
  addTcyt(Pos2D(1, 8), 1);
  addMac(Pos2D(1, 8), 0, Mac::MAC_RESTING);
  addExtMtb(Pos2D(8, 2), 3);
  addSource(Pos2D(7, 1));
  setKillings(Pos2D(3, 7), 10);
  addTgam(Pos2D(4, 6), 0);  // under the cross, which stays above it
  layer()._selectedRow = 4;
  layer()._selectedCol = 6;

  const QImage image = frame();
  saveScreenshot(image, "agentlayer-square");
  const QPoint tcyt = centreOf(1, 8);
  const QPoint extMtb = centreOf(8, 2);
  const QPoint empty = centreOf(6, 8);
  expectPixels(image, {
                          {"Tgam at (2, 3)", 187, 369, 255, 181, 194},
                          {"resting macrophage at (5, 5)", 276, 236, 0, 255, 0},
                          {"Tcyt over the macrophage", tcyt.x(), tcyt.y(), 128, 0, 128},
                          {"extracellular bacteria alone", extMtb.x(), extMtb.y(), 171, 171, 0},
                          {"source's inner square", 99, 147, 255, 194, 194},
                          {"source's border strip", 77, 147, 255, 0, 0},
                          {"selection cross at (4, 6)", 320, 280, 255, 255, 0},
                          {"empty compartment", empty.x(), empty.y(), 0, 0, 0},
                      });
  // The caseated compartment's X: its two diagonals cross at the centre,
  // the rest of the square stays dark.
  const QRect caseum = compartmentRect(3, 7);
  const QPoint centre = centreOf(3, 7);
  EXPECT_GT(countNear(image, QRect(centre - QPoint(2, 2), QSize(5, 5)), 255, 255, 255, 90), 0);
  EXPECT_TRUE(pixelNear(image, caseum.center().x(), caseum.top() + 4, 0, 0, 0, 30));

  // Transparency reaches the agent colours, never the selection cross.
  layer().setTransparency(0.5f);
  const QImage half = frame();
  saveScreenshot(half, "agentlayer-square-half");
  expectPixels(half, {
                         {"Tgam at half transparency", 187, 369, 128, 91, 97},
                         {"selection cross stays opaque", 320, 280, 255, 255, 0},
                     });
}

TEST_F(AgentLayerTest, RoundGlyphsAreDrawnAnewEachFrameWithoutTheModelGenerator)
{
  build(10);
  addTgam(Pos2D(2, 3), 0);
  layer()._squareAgents = false;
  const Rand::State before = g_Rand.getState();
  std::srand(7);

  const QRect cell = compartmentRect(2, 3);
  const QImage first = frame();
  saveScreenshot(first, "agentlayer-round");
  EXPECT_GE(countNear(first, cell, 255, 181, 194, 3), 100);

  // A nucleus: a dark pixel with the Tgam's colour on all four sides.
  const auto hasNucleus = [&](const QImage& image)
  {
    const auto tgamAt = [&](int x, int y) { return countNear(image, QRect(x, y, 1, 1), 255, 181, 194, 3) == 1; };
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
      {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 80 || c.green() > 80 || c.blue() > 80)
          continue;
        bool left = false, right = false, up = false, down = false;
        for (int d = 1; d < 12; ++d)
        {
          left = left || tgamAt(x - d, y);
          right = right || tgamAt(x + d, y);
          up = up || tgamAt(x, y - d);
          down = down || tgamAt(x, y + d);
        }
        if (left && right && up && down)
          return true;
      }
    return false;
  };
  bool nucleus = hasNucleus(first);
  QImage second = frame();
  for (int k = 0; k < 20 && !nucleus; ++k)
  {
    nucleus = hasNucleus(second);
    second = frame();
  }
  EXPECT_TRUE(nucleus);
  EXPECT_NE(first, second);
  EXPECT_TRUE(g_Rand.getState() == before);
}

TEST_F(AgentLayerTest, OnlyTwoCellsOfACompartmentAreDrawnAndAHiddenOneTakesAPlace)
{
  // Three slots: Tgam, macrophage, Tcyt.
  _itfc = std::make_unique<MainInterface>(Pos2D(10, 10), 3, false, false, false, false, false,
                                          StatsSampleCounts{10, 10, 10});
  _itfc->_drawSmoke = _itfc->_drawGranulomaBorder = false;
  _scene = std::make_unique<TestScene>(*_itfc);
  _window = std::make_unique<GLWindow>(_scene.get(), 512, 512);
  addTgam(Pos2D(4, 4), 0);
  addMac(Pos2D(4, 4), 1, Mac::MAC_RESTING);
  addTcyt(Pos2D(4, 4), 2);
  layer()._squareAgents = false;
  const QRect cell = compartmentRect(4, 4);

  struct Case
  {
    bool macShown;
    int macPixels;  // at least
  };
  for (const bool macShown : {true, false})
  {
    layer()._macFilter[Mac::MAC_RESTING][FILTER_ENBL] = macShown;
    const QImage image = frame();
    saveScreenshot(image, macShown ? "agentlayer-two-cells" : "agentlayer-two-cells-hidden-mac");
    EXPECT_GE(countNear(image, cell, 255, 181, 194), 50) << macShown;
    EXPECT_EQ(countNear(image, cell, 0, 255, 0) >= 50, macShown);
    EXPECT_EQ(countNear(image, cell, 128, 0, 128), 0) << "the third cell is never drawn";
  }
}

TEST_F(AgentLayerTest, CaseationTextureFollowsTheKilledFraction)
{
  build(10);
  // The grid keeps the count it was made with (10), as a loaded state keeps
  // its own: the fraction is the grid's, whatever the parameter says now.
  ZereParam::getInstance()->Core_nrKillingsCaseation = 20;
  layer()._squareAgents = false;
  setKillings(Pos2D(5, 2), 5);   // half of the 10 that caseate
  setKillings(Pos2D(5, 7), 10);  // fully caseated
  const QRect half = compartmentRect(5, 2, 3);
  const QRect full = compartmentRect(5, 7, 3);

  layer()._caseationThreshold = 0.5f;
  const QImage shown = frame();
  saveScreenshot(shown, "agentlayer-caseation");
  const double halfMean = meanBrightness(shown, half);
  const double fullMean = meanBrightness(shown, full);
  EXPECT_GT(fullMean, 40);
  EXPECT_NEAR(halfMean / fullMean, 0.5, 0.12);

  layer()._caseationThreshold = 0.6f;
  const QImage hidden = frame();
  EXPECT_LT(meanBrightness(hidden, half), 3);
  EXPECT_NEAR(meanBrightness(hidden, full), fullMean, 0.15 * fullMean);

  // Square agents mark only the full one, with an X.
  layer()._squareAgents = true;
  const QImage squares = frame();
  EXPECT_LT(meanBrightness(squares, half), 3);
  EXPECT_GT(countNear(squares, QRect(centreOf(5, 7) - QPoint(2, 2), QSize(5, 5)), 255, 255, 255, 90), 0);
}

TEST_F(AgentLayerTest, DisplayOptionsChooseWhatACompartmentShows)
{
  build(10);
  layer()._squareAgents = false;
  layer()._drawExtMtb = false;
  addExtMtb(Pos2D(4, 4), 1.5);
  addMac(Pos2D(6, 6), 0, Mac::MAC_INFECTED, 2);
  addTgam(Pos2D(2, 2), 0);
  const QRect ext = compartmentRect(4, 4);
  const QRect infected = compartmentRect(6, 6);
  const QRect tgam = compartmentRect(2, 2);

  struct Case
  {
    int option;
    bool bacteria;  // the extracellular cluster (171, 171, 0)
    bool tgam;
  };
  for (const Case& c :
       {Case{AMDO_NORMAL, false, true}, Case{AMDO_INT_EXT_MTB, true, false}, Case{AMDO_INT_EXT_DELIVERY, false, false}})
  {
    layer()._mainDisplayOption = c.option;
    const QImage image = frame();
    saveScreenshot(image, QStringLiteral("agentlayer-option-%1").arg(c.option));
    EXPECT_EQ(countNear(image, ext, 171, 171, 0) > 20, c.bacteria) << c.option;
    EXPECT_EQ(countNear(image, tgam, 255, 181, 194) > 20, c.tgam) << c.option;
    // The infected macrophage is drawn in every option but the particles'.
    EXPECT_EQ(countNear(image, infected, 255, 166, 0, 4) > 20, c.option != AMDO_INT_EXT_DELIVERY) << c.option;
  }
}

TEST_F(AgentLayerTest, ParticleClusterGrowsWithTheSlotsItFills)
{
  build(10);
  layer()._squareAgents = false;
  addDelivery(Pos2D(3, 3), 0);
  addDelivery(Pos2D(6, 6), 0);
  addDelivery(Pos2D(6, 6), 1);
  const QImage image = frame();
  saveScreenshot(image, "agentlayer-particles");
  // A hexagon's corners at 0 and 180 degrees: its width is its diameter.
  const double c = 99.0 / 10 * 256.0 / (99.0 * std::tan(M_PI / 6));
  EXPECT_NEAR(extentOf(image, compartmentRect(3, 3), 255, 255, 0, 60), 2 * 0.2 * c, 2.5);
  EXPECT_NEAR(extentOf(image, compartmentRect(6, 6), 255, 255, 0, 60), 2 * 0.3 * c, 2.5);
}

TEST_F(AgentLayerTest, FalseDendriticCellIsSkippedAndTheFrameCompletes)
{
  build(10);
  layer()._mainDisplayOption = AMDO_INT_EXT_MTB;
  layer()._squareAgents = false;
  auto* impostor = new FalseDendriticCell(Pos2D(2, 2), Mac::MAC_INFECTED, grid(), 2);
  sim().getMacList().push_back(impostor);
  grid().setAgent(Pos2D(2, 2), 0, impostor);
  addMac(Pos2D(7, 7), 0, Mac::MAC_INFECTED, 2);

  float rgba[4] = {9, 9, 9, 9};
  testing::internal::CaptureStderr();
  EXPECT_EQ(layer().monocyteColor(*impostor, rgba), AgentsVisualization::COLOR_SKIP);
  const QImage image = frame();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rgba[0], 9);
  EXPECT_NE(err.find("setMonocyteColor, dynamic cast from pMac to pDCellZere failed.\n"), std::string::npos) << err;
  EXPECT_EQ(countNear(image, compartmentRect(2, 2, 1), 0, 0, 0, 40),
            compartmentRect(2, 2, 1).width() * compartmentRect(2, 2, 1).height());
  EXPECT_GT(countNear(image, compartmentRect(7, 7), 255, 166, 0, 4), 20);
}

TEST_F(AgentLayerTest, PassesAllocateNothing)
{
  // Every kind, a source behind every filter, caseum, the selection and the
  // real-time M1/M2 range, in every option, both glyph forms, both blends.
  build(10);
  addTgam(Pos2D(1, 1), 0);
  addMac(Pos2D(1, 1), 1, Mac::MAC_ACTIVE);
  addTcyt(Pos2D(2, 2), 0);
  addTreg(Pos2D(3, 3), 0);
  addFibroblast(Pos2D(4, 4), 0, Fibroblast::FIB_ACTIVE);
  addMac(Pos2D(5, 5), 0, Mac::MAC_INFECTED, 3);
  addDelivery(Pos2D(5, 5), 1);
  addDelivery(Pos2D(6, 6), 0);
  addExtMtb(Pos2D(6, 6), 4);
  addSource(Pos2D(7, 7));
  grid().setTNF(Pos2D(7, 7), 1e6);
  setKillings(Pos2D(8, 8), 10);
  setKillings(Pos2D(8, 9), 6);
  layer()._drawMacSources = layer()._drawTgamSources = layer()._drawTcytSources = layer()._drawTregSources = true;
  layer()._m1m2VisMethod = 2;
  layer()._selectedRow = layer()._selectedCol = 3;

  long allocations = -1;
  _scene->_draw = [&]()
  {
    DisplayLock lock(*_scene);
    // The first pass makes the caseation texture, once for the layer.
    layer()._squareAgents = false;
    layer().visualize(false, _scene.get(), nullptr, 0);
    AllocationCount count;
    for (const int option : {AMDO_NORMAL, AMDO_INT_EXT_DELIVERY, AMDO_INT_EXT_MTB})
      for (const bool square : {false, true})
        for (const bool blend : {false, true})
        {
          layer()._mainDisplayOption = option;
          layer()._squareAgents = square;
          layer().visualize(blend, _scene.get(), nullptr, 0);
        }
    allocations = count.count();
  };
  frame();
  EXPECT_EQ(allocations, 0);
}

TEST_F(AgentLayerTest, GlyphBatchDrawsThePixelsOfItsOutlinesDrawnOneByOne)
{
  // Overlapping, wobbled (not convex) outlines in changing opaque colours,
  // under alpha blending and depth test as the layer draws them; a square
  // drawn in the current colour after every sixth outline. The batch holds
  // three outlines, so it is drawn full many times over.
  build(10);
  struct Outline
  {
    float x, y, r;
    float rgba[4];
  };
  std::vector<Outline> outlines;
  for (int k = 0; k < 40; ++k)
  {
    const float t = static_cast<float>(k);
    outlines.push_back({10 + 2.1f * t,
                        20 + 1.3f * static_cast<float>(k % 7) * 7,
                        6 + static_cast<float>(k % 5),
                        {k % 3 == 0 ? 1.0f : 0.3f, k % 2 == 0 ? 0.76f : 0.1f, static_cast<float>(k % 4) / 3, 1.0f}});
  }
  const auto vertexOf = [](const Outline& o, int i, float& x, float& y)
  {
    const double a = i * M_PI / 12;
    const float f = i % 2 == 0 ? 1.0f : 0.55f;
    x = o.x + f * o.r * static_cast<float>(std::cos(a));
    y = o.y + f * o.r * static_cast<float>(std::sin(a));
  };
  const auto square = [](float at)
  {
    glBegin(GL_QUADS);
    glVertex3f(at, 80, 0.002f);
    glVertex3f(at, 86, 0.002f);
    glVertex3f(at + 6, 86, 0.002f);
    glVertex3f(at + 6, 80, 0.002f);
    glEnd();
  };
  const auto draw = [&](bool batched)
  {
    GlyphBatch batch(2 * 24 + GlyphBatch::MAX_OUTLINE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (std::size_t k = 0; k < outlines.size(); ++k)
    {
      const Outline& o = outlines[k];
      glColor4fv(o.rgba);
      batch.setColor(o.rgba);
      batched ? batch.begin() : glBegin(GL_POLYGON);
      for (int i = 0; i < 24; ++i)
      {
        float x, y;
        vertexOf(o, i, x, y);
        batched ? batch.vertex(x, y, 0.001f) : glVertex3f(x, y, 0.001f);
      }
      batched ? batch.end() : glEnd();
      if (k % 6 == 5)
      {
        batch.draw();
        square(static_cast<float>(k) * 2);
      }
    }
    batch.draw();
    glDisable(GL_BLEND);
  };
  QImage pictures[2];
  for (const bool batched : {false, true})
  {
    _scene->_draw = [&]() { draw(batched); };
    pictures[batched] = frame();
  }
  saveScreenshot(pictures[1], "glyphbatch");
  const int black = countNear(pictures[1], QRect(0, 0, 512, 512), 0, 0, 0, 0);
  EXPECT_GT(black, 1000);
  EXPECT_LT(black, 512 * 512 - 20000);
  EXPECT_TRUE(pictures[0] == pictures[1]);
}
