// The agent layer's settings and colour table as the layer is built, and
// the copy and transparency writes over all of it.
#include "vis/agentsvisualization.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One expected colour. Alpha is left out because it is the same for the whole table and is passed
// separately; kind serves to name the row in a failure message.
struct DefaultRow
{
  const char* kind;
  float r, g, b;
};

// The table's order: Tgam, Tcyt, Treg, nine macrophage states, three
// fibroblast states, delivery, extracellular bacteria, two dendritic cells.
const DefaultRow kDefaults[AgentsVisualizationBase::NR_CURRENT_COLORS] = {
    {"Tgam", 1.0f, 0.71f, 0.76f},         {"Tcyt", 0.5f, 0.0f, 0.5f},          {"Treg", 0.0f, 1.0f, 1.0f},
    {"Mac Resting", 0.0f, 1.0f, 0.0f},    {"Mac Infected", 1.0f, 0.65f, 0.0f}, {"Mac CInfected", 1.0f, 0.0f, 0.0f},
    {"Mac Active", 0.0f, 0.0f, 1.0f},     {"Mac M0", 0.0f, 0.5f, 0.0f},        {"Mac M1", 0.0f, 1.0f, 0.0f},
    {"Mac M2", 1.0f, 0.0f, 0.0f},         {"Mac M1M2", 0.5f, 0.5f, 1.0f},      {"Mac Dead", 1.0f, 1.0f, 1.0f},
    {"Fibro Active", 0.75f, 0.0f, 0.35f}, {"Fibro Myo", 1.0f, 1.0f, 0.6f},     {"Fibro Dead", 1.0f, 1.0f, 1.0f},
    {"Delivery", 1.0f, 1.0f, 0.0f},       {"ExtMtb", 0.67f, 0.67f, 0.0f},      {"DC unstimulated", 1.0f, 1.0f, 0.0f},
    {"DC stimulated", 0.0f, 0.7f, 1.0f},
};

// Exact comparison, with the row's name added to the message, since a bare index in a loop over 19
// colours says little.
void expectColor(const float* c, float r, float g, float b, float a, const std::string& what)
{
  EXPECT_EQ(c[0], r) << what;
  EXPECT_EQ(c[1], g) << what;
  EXPECT_EQ(c[2], b) << what;
  EXPECT_EQ(c[3], a) << what;
}
}  // namespace

TEST(AgentColorTable, DefaultsAreTheSinglePrecisionLiteralsAndCurrentStartsAtThem)
{
  const AgentsVisualization layer(Pos2D(100, 100), 2);
  for (int i = 0; i < AgentsVisualizationBase::NR_CURRENT_COLORS; ++i)
  {
    const DefaultRow& row = kDefaults[i];
    expectColor(layer.defaultColor(i), row.r, row.g, row.b, 1.0f, std::string(row.kind) + " default");
    expectColor(layer.currentColor(i), row.r, row.g, row.b, 1.0f, std::string(row.kind) + " current");
  }
  // The entries by name point at the same table.
  EXPECT_EQ(layer.currentColor(0), layer._tgamColor);
  // These compare addresses, not colours: a write through the named member must show through the
  // index. The macrophage states start at index 3, so the active state is entry 6, and the
  // fibroblasts start at 12, so their third state is entry 14.
  EXPECT_EQ(layer.currentColor(3 + Mac::MAC_ACTIVE), layer._macColor[Mac::MAC_ACTIVE]);
  EXPECT_EQ(layer.defaultColor(12 + 2), layer._fibroblastColorDefault[2]);
  EXPECT_EQ(layer.currentColor(16), layer._extMtbColor);
  EXPECT_EQ(layer.defaultColor(18), layer._dcColorDefault[1]);
  EXPECT_EQ(layer._tgamColor[1], 0.71f);
  // 0.71 has no exact binary form, so the float widened to double differs from the double literal.
  // This pins the table to single precision.
  EXPECT_NE(static_cast<double>(layer._tgamColor[1]), 0.71);
}

TEST(AgentColorTable, SettingsStartAtTheConstructorValues)
{
  // No panel is attached here. A panel pushes its form's values into the layer, which changes some
  // of these: the threshold becomes 1.0 and the grid is switched off.
  const AgentsVisualization layer(Pos2D(100, 100), 2);
  EXPECT_EQ(layer._mainDisplayOption, AMDO_NORMAL);
  EXPECT_EQ(layer._alpha, 1.0f);
  EXPECT_EQ(layer._caseationThreshold, 0.5f);
  EXPECT_TRUE(layer._drawExtMtb);
  EXPECT_EQ(layer._m1m2VisMethod, 0);
  EXPECT_FALSE(layer._drawM0Vis || layer._drawM0State || layer._drawM1State || layer._drawM2State ||
               layer._drawM1M2State);
  EXPECT_EQ(layer._m1m2Threshold, 0.0);
  for (int s = 0; s < Mac::NSTATES; ++s)
    for (int f = 0; f < FILTER_COUNT; ++f)
      EXPECT_TRUE(layer._macFilter[s][f]) << s << " " << f;
  EXPECT_TRUE(layer._drawTgam && layer._drawTcyt && layer._drawTreg && layer._drawFibroblast &&
              layer._drawMyofibroblast && layer._drawDelivery);

  EXPECT_TRUE(layer._drawGrid && layer._drawCaseation && layer._drawSources && layer._squareAgents);
  EXPECT_EQ(layer._gridHeight, 0.0f);
  EXPECT_FALSE(layer._drawMacSources || layer._drawTgamSources || layer._drawTcytSources || layer._drawTregSources);
  // Row and column -1 mean that no compartment is selected.
  EXPECT_EQ(layer._selectedRow, -1);
  EXPECT_EQ(layer._selectedCol, -1);
  EXPECT_EQ(layer._agentSlots, 2u);
  // The numbers matter as well as the names, because the panel's filter signal carries them as
  // plain ints.
  EXPECT_EQ(FILTER_ENBL, 0);
  EXPECT_EQ(FILTER_STAT1, 1);
  EXPECT_EQ(FILTER_NFKB, 2);
  EXPECT_EQ(FILTER_DEACT, 3);
  EXPECT_EQ(FILTER_OTHER, 4);
  EXPECT_EQ(AMDO_INT_EXT_DELIVERY, 1);
  EXPECT_EQ(AMDO_INT_EXT_MTB, 2);
}

TEST(AgentColorTable, CopyTakesTheOtherCurrentRGBAndKeepsThisAlpha)
{
  AgentsVisualization other(Pos2D(10, 10), 2);
  // The two layers get different alphas, 0.3 and 0.5, so the check below can tell whose was kept.
  other.setTransparency(0.3f);
  for (int i = 0; i < AgentsVisualizationBase::NR_CURRENT_COLORS; ++i)
  {
    float* c = other.currentColor(i);
    // Gives each entry after the first its own colour, so a swapped or skipped entry shows: entry
    // 18 gets about 0.18, 0.36 and 0.54.
    c[0] = 0.01f * i;
    c[1] = 0.02f * i;
    c[2] = 0.03f * i;
  }
  // Differs from the other layer's flag so that a copy of more than colours would be noticed.
  other._drawTgam = false;

  AgentsVisualization layer(Pos2D(10, 10), 2);
  layer.setTransparency(0.5f);
  layer.copyAgentColors(other);
  for (int i = 0; i < AgentsVisualizationBase::NR_CURRENT_COLORS; ++i)
  {
    expectColor(layer.currentColor(i), 0.01f * i, 0.02f * i, 0.03f * i, 0.5f, kDefaults[i].kind);
    // The default colours keep their RGB. Their alpha is 0.5 because setTransparency writes both
    // tables.
    expectColor(layer.defaultColor(i), kDefaults[i].r, kDefaults[i].g, kDefaults[i].b, 0.5f, kDefaults[i].kind);
  }
  EXPECT_TRUE(layer._drawTgam);
  EXPECT_EQ(layer._alpha, 0.5f);
}

TEST(AgentColorTable, TransparencyReachesAll38Alphas)
{
  AgentsVisualization layer(Pos2D(10, 10), 2);
  // 19 current and 19 default colours make the 38. Starting at 0 shows that later alphas are set
  // and not scaled from the old one, which would stay 0.
  for (float a : {0.0f, 0.37f, 1.0f})
  {
    layer.setTransparency(a);
    EXPECT_EQ(layer._alpha, a);
    for (int i = 0; i < AgentsVisualizationBase::NR_CURRENT_COLORS; ++i)
    {
      EXPECT_EQ(layer.currentColor(i)[3], a) << kDefaults[i].kind;
      EXPECT_EQ(layer.defaultColor(i)[3], a) << kDefaults[i].kind;
      // Red must stay as it was: transparency touches the fourth component and does not darken the
      // colour.
      EXPECT_EQ(layer.currentColor(i)[0], kDefaults[i].r) << kDefaults[i].kind;
    }
  }
}
