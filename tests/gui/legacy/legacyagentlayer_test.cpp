// The legacy agent layer as the grid view shows it, set through its own
// panel: without a colour table every agent takes its fixed colour, and the
// panel's "Agents" slider gives the transparency of the glyphs, of the
// macrophages coloured by state and of the caseation overlay alike.
#include "gui/agentswidget.h"
#include "tests/gui/agentlayertest.h"

#include <QSlider>
#include <QTest>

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
      {"delivery particle", 6, 0, 1, 1, 0, false, [this](Pos2D p) { addDelivery(p, 0); }},
      {"extracellular bacteria", 6, 2, 0.67f, 0.67f, 0, false, [this](Pos2D p) { addExtMtb(p, 3); }},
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
