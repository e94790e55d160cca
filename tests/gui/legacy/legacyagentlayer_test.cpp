// The legacy agent layer as the grid view shows it, set through its own
// panel: without a colour table every agent takes its fixed colour, and the
// panel's "Agents" slider gives the transparency of the glyphs, of the
// macrophages coloured by state and of the caseation overlay alike.
#include "gui/agentswidget.h"
#include "tests/gui/agentlayertest.h"
#include "vis/common/fixed.h"

#include <QCheckBox>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
class LegacyAgentLayerTest : public AgentLayerTest
{
protected:
  void SetUp() override
  {
    AgentLayerTest::SetUp();
    build(10);
    _panel = std::make_unique<AgentsWidget>(&layer());
    // Round glyphs wobble by rand(): every frame the same.
    _scene->_draw = [this]()
    {
      std::srand(5);
      _itfc->visualize();
    };
  }

  void TearDown() override
  {
    _panel.reset();
    AgentLayerTest::TearDown();
  }

  // The panel's "Agents" slider moved to value, as its keys move it.
  void setAgentsSlider(int value)
  {
    auto* slider = child<QSlider>(*_panel, "horizontalSliderAgentsAlpha");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    for (int v = slider->value(); v < value; ++v)
      QTest::keyClick(slider, Qt::Key_Right);
    ASSERT_EQ(slider->value(), value);
  }

  std::unique_ptr<AgentsWidget> _panel;
};

TEST_F(LegacyAgentLayerTest, SquareAgentsTakeTheirFixedColoursAtTheAgentsSlidersTransparency)
{
  // The phenotype states are drawn when their boxes are checked.
  for (const char* name : {"checkBoxM0", "checkBoxM1", "checkBoxM2", "checkBoxM1M2"})
    child<QCheckBox>(*_panel, name)->setChecked(true);
  const struct
  {
    const char* what;
    int row, col;
    float r, g, b;
    bool blended;  // drawn over what lies below at the slider's alpha
    std::function<void(Pos2D)> add;
  } cases[] = {
      {"resting", 0, 0, 0, 1, 0, true, [this](Pos2D p) { addMac(p, 0, Mac::MAC_RESTING); }},
      {"infected", 0, 2, 1, 0.65f, 0, true, [this](Pos2D p) { addMac(p, 0, Mac::MAC_INFECTED, 2); }},
      {"chronically infected", 0, 4, 1, 0, 0, true,
       [this](Pos2D p) { addMac(p, 0, Mac::MAC_RESTING)->setState(Mac::MAC_CINFECTED); }},
      {"active", 0, 6, 0, 0, 1, true, [this](Pos2D p) { addMac(p, 0, Mac::MAC_ACTIVE); }},
      {"M0", 2, 0, 0, 0.5f, 0, true, [this](Pos2D p) { addMac(p, 0, Mac::MAC_RESTING)->setState(Mac::MAC_M0); }},
      {"M1", 2, 2, 0, 1, 0, true, [this](Pos2D p) { addMac(p, 0, Mac::MAC_RESTING)->setState(Mac::MAC_M1); }},
      {"M2", 2, 4, 1, 0, 0, true, [this](Pos2D p) { addMac(p, 0, Mac::MAC_RESTING)->setState(Mac::MAC_M2); }},
      {"M1M2", 2, 6, 0.5f, 0.5f, 1, true, [this](Pos2D p) { addMac(p, 0, Mac::MAC_RESTING)->setState(Mac::MAC_M1M2); }},
      {"Tgam", 4, 0, 1, 0.71f, 0.76f, true, [this](Pos2D p) { addTgam(p, 0); }},
      {"Tcyt", 4, 2, 0.5f, 0, 0.5f, true, [this](Pos2D p) { addTcyt(p, 0); }},
      {"Treg", 4, 4, 0, 1, 1, true, [this](Pos2D p) { addTreg(p, 0); }},
      {"delivery particle", 6, 0, 1, 1, 0, true, [this](Pos2D p) { addDelivery(p, 0); }},
      {"extracellular bacteria", 6, 2, 0.67f, 0.67f, 0, true, [this](Pos2D p) { addExtMtb(p, 3); }},
  };
  for (const auto& c : cases)
    c.add(Pos2D(c.row, c.col));

  for (const int slider : {100, 50})
  {
    setAgentsSlider(slider);
    const QImage image = frame();
    saveScreenshot(image, QStringLiteral("legacy-agentlayer-square-%1").arg(slider));
    const float alpha = slider / 100.0f;
    for (const auto& c : cases)
    {
      const float a = c.blended ? alpha : 1.0f;
      const QPoint at = centreOf(c.row, c.col);
      EXPECT_TRUE(pixelNear(image, at.x(), at.y(), static_cast<int>(std::lround(c.r * a * 255)),
                            static_cast<int>(std::lround(c.g * a * 255)), static_cast<int>(std::lround(c.b * a * 255))))
          << c.what << " at " << slider;
    }
  }
}

// Over the smoke, as a user sees the view: every layer the agents draw fades
// into the smoke below as the "Agents" slider goes down.
TEST_F(LegacyAgentLayerTest, EveryLayerFadesIntoTheSmokeWithTheAgentsSlider)
{
  const int smoke = 100;
  _itfc->_drawSmoke = true;
  _itfc->setSmokeColorMap(new ColorMapFixed(QColor(smoke, smoke, smoke)));
  child<QCheckBox>(*_panel, "checkBoxAgentDrawGrid")->setChecked(true);
  const struct
  {
    const char* what;
    int row, col;
    float r, g, b;
  } cases[] = {
      {"resting macrophage", 1, 1, 0, 1, 0}, {"Tgam", 1, 3, 1, 0.71f, 0.76f},
      {"delivery particle", 1, 5, 1, 1, 0},  {"extracellular bacteria", 1, 7, 0.67f, 0.67f, 0},
      {"source", 4, 1, 1, 0.76f, 0.76f},
  };
  addMac(Pos2D(1, 1), 0, Mac::MAC_RESTING);
  addTgam(Pos2D(1, 3), 0);
  addDelivery(Pos2D(1, 5), 0);
  addExtMtb(Pos2D(1, 7), 3);
  addSource(Pos2D(4, 1));
  setKillings(Pos2D(4, 4), 10);
  _itfc->updateGrids();

  // The lines (the caseation cross in white, the grid in dark grey) cover
  // their pixels in part: their contrast to the smoke, against the opaque one.
  double crossOpaque = 0, gridOpaque = 0;
  for (const int slider : {100, 50, 10})
  {
    SCOPED_TRACE(slider);
    setAgentsSlider(slider);
    const QImage image = frame();
    saveScreenshot(image, QStringLiteral("legacy-agentlayer-smoke-%1").arg(slider));
    const float a = slider / 100.0f;
    const auto over = [a, smoke](float c) { return static_cast<int>(std::lround(a * c * 255 + (1 - a) * smoke)); };
    for (const auto& c : cases)
    {
      const QPoint at = centreOf(c.row, c.col);
      EXPECT_TRUE(pixelNear(image, at.x(), at.y(), over(c.r), over(c.g), over(c.b))) << c.what;
    }
    // The brightest pixel near one arm of the cross (away from where the two
    // arms cross), the darkest across the line between two compartments.
    const QRect caseum = compartmentRect(4, 4);
    const QPoint arm(caseum.left() + caseum.width() / 4, caseum.top() + caseum.height() / 4);
    const QPoint left = centreOf(7, 0);
    const QPoint right = centreOf(7, 1);
    double brightest = 0, darkest = 255;
    for (int dx = -3; dx <= 3; ++dx)
      for (int dy = -3; dy <= 3; ++dy)
        brightest = std::max(brightest, meanBrightness(image, QRect(arm.x() + dx, arm.y() + dy, 1, 1)));
    for (int x = left.x(); x <= right.x(); ++x)
      darkest = std::min(darkest, meanBrightness(image, QRect(x, left.y(), 1, 1)));
    const double cross = brightest - smoke;
    const double gridLine = smoke - darkest;
    if (slider == 100)
    {
      crossOpaque = cross;
      gridOpaque = gridLine;
      EXPECT_GT(cross, 100);
      EXPECT_GT(gridLine, 50);
      continue;
    }
    EXPECT_NEAR(cross / crossOpaque, a, 0.1) << "caseation";
    EXPECT_NEAR(gridLine / gridOpaque, a, 0.1) << "grid lines";
  }

  // Round glyphs at 10: the black nuclei and marks fade as their cells do
  // (marks that overlap darken each other a little more).
  QTest::mouseClick(child<QCheckBox>(*_panel, "checkboxSquareAgents"), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_FALSE(layer()._squareAgents);
  const QImage round = frame();
  saveScreenshot(round, "legacy-agentlayer-smoke-round-10");
  for (const auto& c : cases)
  {
    const QRect inside = compartmentRect(c.row, c.col, 3);
    double darkest = 255;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x)
        darkest = std::min(darkest, meanBrightness(round, QRect(x, y, 1, 1)));
    EXPECT_GT(darkest, 0.5 * smoke) << c.what;
  }
}

TEST_F(LegacyAgentLayerTest, TheCaseationOverlayFollowsTheAgentsSlider)
{
  layer()._squareAgents = false;
  setKillings(Pos2D(5, 5), 10);
  const QRect caseum = compartmentRect(5, 5, 3);
  setAgentsSlider(100);
  const QImage opaque = frame();
  saveScreenshot(opaque, "legacy-agentlayer-caseation");
  setAgentsSlider(50);
  const double opaqueMean = meanBrightness(opaque, caseum);
  EXPECT_GT(opaqueMean, 40);
  EXPECT_NEAR(meanBrightness(frame(), caseum) / opaqueMean, 0.5, 0.05);
}
}  // namespace
