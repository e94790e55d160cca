// Which macrophages the agent layer draws and in which colour, decided
// without a picture: the state filters, the M1/M2 methods, the ratio range,
// the source filters, the warnings and the jitter table.
#include "tests/gui/agentlayertest.h"

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Collects the toolkit's warnings while it lives.
class WarningLog
{
public:
  WarningLog() { _previous = qInstallMessageHandler(&WarningLog::handle); }
  ~WarningLog() { qInstallMessageHandler(_previous); }
  static std::vector<std::string>& lines()
  {
    static std::vector<std::string> all;
    return all;
  }

private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
  {
    if (type == QtWarningMsg)
      lines().push_back(text.toStdString());
  }
  QtMessageHandler _previous;
};

const double LARGEST = std::numeric_limits<double>::max();

class AgentFilterTest : public AgentLayerTest
{
protected:
  void SetUp() override
  {
    AgentLayerTest::SetUp();
    build(10);
    WarningLog::lines().clear();
  }
  // The colour macColor chooses, or {-1, ...} when it keeps the old one.
  std::vector<float> colorOf(const Mac& mac, double min = LARGEST, double max = 0)
  {
    float rgba[4] = {-1, -1, -1, -1};
    layer().macColor(mac, min, max, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }
};
}  // namespace

TEST_F(AgentFilterTest, PhenotypeStatesAreHiddenUntilSwitchedOn)
{
  HandMac* mac = addMac(Pos2D(1, 1), 0, Mac::MAC_RESTING);
  bool* const switches[] = {&layer()._drawM0State, &layer()._drawM1State, &layer()._drawM2State,
                            &layer()._drawM1M2State};
  for (int s = 0; s < Mac::NSTATES; ++s)
  {
    mac->setState(static_cast<Mac::State>(s));
    const bool phenotype = s >= Mac::MAC_M0 && s <= Mac::MAC_M1M2;
    EXPECT_EQ(layer().shouldDrawMac(mac, LARGEST, 0), !phenotype) << s;
    if (phenotype)
    {
      *switches[s - Mac::MAC_M0] = true;
      EXPECT_TRUE(layer().shouldDrawMac(mac, LARGEST, 0)) << s;
    }
  }
  EXPECT_FALSE(layer().shouldDrawMac(nullptr, LARGEST, 0));
}

TEST_F(AgentFilterTest, FlagFiltersOfTheStateDecide)
{
  HandMac* mac = addMac(Pos2D(1, 1), 0, Mac::MAC_RESTING);
  bool* filter = layer()._macFilter[Mac::MAC_RESTING];
  struct Case
  {
    bool nfkb, stat1;
    int deactivation;
    bool nfkbFilter, stat1Filter, deactFilter, otherFilter;
    bool drawn;
  };
  const Case cases[] = {
      // NF-kB set, its filter off, STAT1's on: drawn only with STAT1 too.
      {true, false, -1, false, true, true, true, false},
      {true, true, -1, false, true, true, true, true},
      // A flag whose filter is off hides it whatever FILTER_OTHER says.
      {false, true, -1, true, false, true, true, false},
      {false, false, 5, true, true, false, true, false},
      {false, false, 5, false, false, true, false, true},
      // No flag: FILTER_OTHER alone.
      {false, false, -1, false, false, false, true, true},
      {false, false, -1, true, true, true, false, false},
  };
  for (const Case& c : cases)
  {
    mac->setFlags(c.nfkb, c.stat1, c.deactivation);
    filter[FILTER_NFKB] = c.nfkbFilter;
    filter[FILTER_STAT1] = c.stat1Filter;
    filter[FILTER_DEACT] = c.deactFilter;
    filter[FILTER_OTHER] = c.otherFilter;
    EXPECT_EQ(layer().shouldDrawMac(mac, LARGEST, 0), c.drawn)
        << c.nfkb << c.stat1 << c.deactivation << " filters " << c.nfkbFilter << c.stat1Filter << c.deactFilter
        << c.otherFilter;
  }
  filter[FILTER_ENBL] = false;
  mac->setFlags(false, false, -1);
  EXPECT_FALSE(layer().shouldDrawMac(mac, LARGEST, 0));
}

TEST_F(AgentFilterTest, M1M2MethodsHideTheM0RatioAndColourByTheRatio)
{
  HandMac* mac = addMac(Pos2D(1, 1), 0, Mac::MAC_RESTING);
  layer()._alpha = 0.5f;
  // Ratio 1 (equal levels) is hidden by the methods unless M0 is drawn.
  layer()._m1m2VisMethod = 1;
  EXPECT_FALSE(layer().shouldDrawMac(mac, LARGEST, 0));
  layer()._drawM0Vis = true;
  EXPECT_TRUE(layer().shouldDrawMac(mac, LARGEST, 0));

  const std::vector<float> red = {1, 0, 0, 0.5f}, green = {0, 1, 0, 0.5f};
  layer()._m1m2Threshold = 2.0;
  mac->setGenes(2, 2, 1);  // (2 + 2) / 2 = 2: at the threshold
  EXPECT_EQ(colorOf(*mac), red);
  mac->setGenes(3, 2, 1);
  EXPECT_EQ(colorOf(*mac), green);
  mac->setGenes(0, 0, 0);  // not a number
  EXPECT_EQ(colorOf(*mac), red);

  // Real time: red to green over the grid's range, red for a lone one.
  layer()._m1m2VisMethod = 2;
  HandMac* low = mac;
  low->setGenes(1, 1, 2);  // 0.5
  HandMac* mid = addMac(Pos2D(4, 4), 0, Mac::MAC_ACTIVE);
  mid->setGenes(1, 2, 1);  // 1.5
  HandMac* high = addMac(Pos2D(8, 2), 1, Mac::MAC_INFECTED, 3);
  high->setGenes(3, 2, 1);  // 2.5
  double min, max;
  layer().defineMinMaxM1M2Ratio(grid().getRange(), 0, grid(), min, max);
  EXPECT_EQ(min, 0.5);
  EXPECT_EQ(max, 2.5);
  EXPECT_EQ(colorOf(*low, min, max), red);
  EXPECT_EQ(colorOf(*high, min, max), green);
  EXPECT_EQ(colorOf(*mid, min, max), (std::vector<float>{0.5f, 0.5f, 0, 0.5f}));
  EXPECT_EQ(colorOf(*mid, 1.5, 1.5), red);

  // Other methods leave the range at the largest double and 0.
  layer()._m1m2VisMethod = 1;
  layer().defineMinMaxM1M2Ratio(grid().getRange(), 0, grid(), min, max);
  EXPECT_EQ(min, LARGEST);
  EXPECT_EQ(max, 0);
}

TEST_F(AgentFilterTest, RatioRangeBeyondFloatStillColours)
{
  // The range is handed on in double: a float would make both ends infinite.
  layer()._m1m2VisMethod = 2;
  HandMac* mac = addMac(Pos2D(1, 1), 0, Mac::MAC_RESTING);
  mac->setGenes(2e300, 2e300, 1);  // ratio 2e300
  EXPECT_EQ(colorOf(*mac, 1e300, 3e300), (std::vector<float>{0.5f, 0.5f, 0, 1}));
  EXPECT_TRUE(layer().shouldDrawMac(mac, LARGEST, 0));
}

TEST_F(AgentFilterTest, StateColoursAndTheWarningsOfWhatHasNoColour)
{
  WarningLog log;
  HandMac* mac = addMac(Pos2D(1, 1), 0, Mac::MAC_ACTIVE);
  EXPECT_EQ(colorOf(*mac), (std::vector<float>{0, 0, 1, 1}));
  mac->setState(Mac::MAC_DEAD);
  EXPECT_EQ(colorOf(*mac), (std::vector<float>{-1, -1, -1, -1}));
  float rgba[4] = {-1, -1, -1, -1};
  EXPECT_EQ(layer().monocyteColor(*mac, rgba), AgentsVisualization::COLOR_UNCHANGED);
  // Kinds and states the drawers do not know return before drawing.
  layer().drawTcell(AgentType::Mac, 1, 1, 0);
  Fibroblast* dead = addFibroblast(Pos2D(2, 2), 0, Fibroblast::FIB_DEAD);
  layer().drawOwnKind(dead, 2, 2, 0);
  EXPECT_EQ(WarningLog::lines(), (std::vector<std::string>{"Unknown state '8' for mac", "Unknown state '8' for mac",
                                                           "Not a valid tcell type!", "Not a valid fibroblast type!"}));
}

TEST_F(AgentFilterTest, SourceFiltersMustAllHold)
{
  Params& p = *ZereParam::getInstance();
  p.Recruit_Prob_Mac_thresholdRecChemokine = 12;
  p.Recruit_Prob_Mac_thresholdRecTNF = 12;
  p.Recruit_Prob_Tcell_Treg_thresholdRecChemokine = 12;
  p.Recruit_Prob_Tcell_Treg_thresholdRecTNF = 12;
  const Pos2D at(3, 3);
  layer()._drawMacSources = true;
  layer()._drawTregSources = true;
  struct Case
  {
    double ccl2, ccl5;
    bool drawn;
  };
  // CCL2 reaches only the macrophage threshold, CCL5 (ratio 1) both; a
  // value reaches its threshold at equality in six figures.
  for (const Case& c :
       {Case{0, 0, false}, Case{12, 0, false}, Case{0, 12, true}, Case{0, 11.9, false}, Case{0, 12.0000001, true}})
  {
    grid().setCCL2(at, c.ccl2);
    grid().setCCL5(at, c.ccl5);
    EXPECT_EQ(layer().sourcePassesFilters(grid(), at), c.drawn) << c.ccl2 << " " << c.ccl5;
  }
  layer()._drawMacSources = layer()._drawTregSources = false;
  grid().setCCL5(at, 0);
  EXPECT_TRUE(layer().sourcePassesFilters(grid(), at));
}

TEST_F(AgentFilterTest, JitterIsOneTableRenewedOnlyByRestratifying)
{
  const AgentsVisualization& l = layer();
  ASSERT_EQ(l._jitter.size(), 10u * 10u * 2u);
  for (float j : l._jitter)
    ASSERT_TRUE(j >= 0 && j <= 1) << j;
  EXPECT_EQ(l.jitter(3, 4, 1), l._jitter[(3 * 10 + 4) * 2 + 1]);
  const std::vector<float> before = l._jitter;
  const Rand::State model = g_Rand.getState();
  frame();
  EXPECT_EQ(l._jitter, before);
  layer().reStratify();
  EXPECT_NE(l._jitter, before);
  EXPECT_TRUE(g_Rand.getState() == model);
}
